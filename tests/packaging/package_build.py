"""The Debian package that CPack makes, built for the packaging tests in a
build folder of its own under a temporary folder, as a packager would build
it, so that the tests running beside them never see their build folder
change; and the helpers those tests share."""

import glob
import os
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.environ.get("ANSCBBS_SOURCE_DIR") or os.path.join(HERE, "..", ".."))
BINARY = os.path.abspath(os.environ.get("ANSCBBS") or os.path.join(SOURCE, "build", "anscbbs"))
COMPILER = os.environ.get("ANSCBBS_CXX")

DOC = "usr/share/doc/anscbbs"


def run(args, check=True, **kwargs):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300,
                            **kwargs)
    if check and result.returncode != 0:
        raise AssertionError(f"{args} failed with status {result.returncode}:\n"
                             f"{result.stdout.decode(errors='replace')}"
                             f"{result.stderr.decode(errors='replace')}")
    return result


def version_line():
    return run([BINARY, "--version"]).stdout.decode()


def example_names():
    return sorted(os.listdir(os.path.join(SOURCE, "examples")))


def installed(package):
    result = run(["dpkg-query", "-W", "-f=${Status}", package], check=False)
    return result.returncode == 0 and b"install ok installed" in result.stdout


def build_package():
    """(work folder, path of the .deb): the caller removes the folder."""
    work = tempfile.mkdtemp(prefix="anscbbs-package-")
    build = os.path.join(work, "build")
    configure = ["cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                 "-DANSCBBS_TESTS=OFF"]
    if COMPILER:
        configure.append(f"-DCMAKE_CXX_COMPILER={COMPILER}")
    try:
        run(configure)
        run(["cmake", "--build", build, "-j", "4"])
        run(["cpack", "-G", "DEB", "-B", os.path.join(work, "out")], cwd=build)
    except Exception:
        shutil.rmtree(work, ignore_errors=True)
        raise
    debs = glob.glob(os.path.join(work, "out", "*.deb"))
    assert len(debs) == 1, debs
    return work, debs[0]
