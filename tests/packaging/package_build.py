"""The Debian package that CPack makes, built for the packaging tests in a
build folder of its own under a temporary folder, as a packager would build
it, so that the tests running beside them never see their build folder
change; and the helpers those tests share."""

import glob
import os
import re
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
        output = (result.stdout + result.stderr).decode(errors="replace")
        raise AssertionError(f"{' '.join(args)} failed with status {result.returncode}: "
                             f"{cause(output)}\n{output}{logs_named(output)}")
    return result


def cause(output):
    """The line of a failed command's output that says why, for the first
    line of the failure: the first error it reports, else its last line."""
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    for line in lines:
        if re.search(r"\b(error|Error|ERROR|fatal|does not exist|denied)\b", line):
            return line
    return lines[-1] if lines else "no output"


def logs_named(output):
    """The logs a failed command points to (cpack's "Please check LOG for
    errors"), which are gone once the test's temporary folder is."""
    text = ""
    for log in sorted(set(re.findall(r"Please check (\S+) for errors", output))):
        try:
            with open(log, encoding="utf-8", errors="replace") as f:
                text += f"\n--- {log}:\n{f.read()}"
        except OSError as error:
            text += f"\n--- {log}: {error.strerror}"
    return text


def version_line():
    return run([BINARY, "--version"]).stdout.decode()


def example_names():
    return sorted(os.listdir(os.path.join(SOURCE, "examples")))


def installed(package):
    result = run(["dpkg-query", "-W", "-f=${Status}", package], check=False)
    return result.returncode == 0 and b"install ok installed" in result.stdout


def copy_of_the_sources(folder):
    """The source tree, without its build folders and git's, copied into
    folder: a build made from it refers to nothing outside, so another
    account can run it when the checkout lies where it cannot go (a clone
    under /root, mode 0700)."""
    top = os.path.join(folder, "source")

    def outside(path, names):
        if os.path.abspath(path) != SOURCE:
            return []
        return [name for name in names
                if name in (".git", "out") or name.startswith("build")]

    shutil.copytree(SOURCE, top, symlinks=True, ignore=outside)
    # Readable by all, whatever the checkout's own modes.
    for folder, dirs, files in os.walk(top):
        os.chmod(folder, 0o755)
        for name in files:
            path = os.path.join(folder, name)
            if not os.path.islink(path):
                os.chmod(path, os.stat(path).st_mode | 0o444)
    return top


def build_package(toolchain=None):
    """(work folder, path of the .deb): the caller removes the folder, which
    holds a copy of the sources (source/), the build folder (build/) and the
    package. toolchain: the toolchain file of a cross build; one of the
    sources is taken from their copy."""
    work = tempfile.mkdtemp(prefix="anscbbs-package-")
    build = os.path.join(work, "build")
    try:
        source = copy_of_the_sources(work)
        configure = ["cmake", "-S", source, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                     "-DANSCBBS_TESTS=OFF"]
        if toolchain:
            inside = os.path.relpath(os.path.abspath(toolchain), SOURCE)
            if not inside.startswith(os.pardir + os.sep):
                toolchain = os.path.join(source, inside)
            configure.append(f"-DCMAKE_TOOLCHAIN_FILE={toolchain}")
        if COMPILER:
            configure.append(f"-DCMAKE_CXX_COMPILER={COMPILER}")
        run(configure)
        run(["cmake", "--build", build, "-j", "4"])
        run(["cpack", "-G", "DEB", "-B", os.path.join(work, "out")], cwd=build)
    except Exception:
        shutil.rmtree(work, ignore_errors=True)
        raise
    debs = glob.glob(os.path.join(work, "out", "*.deb"))
    assert len(debs) == 1, debs
    return work, debs[0]


WINDOWS_COMPILER = "x86_64-w64-mingw32-g++-posix"
WINDOWS_TOOLCHAIN = "cmake/x86_64-w64-mingw32.cmake"


def configure_windows_build(source, build, *options):
    """Configures a Release build of the Windows edition, without its tests,
    with the mingw-w64 toolchain of the sources."""
    run(["cmake", "-S", source, "-B", build,
         f"-DCMAKE_TOOLCHAIN_FILE={os.path.join(source, WINDOWS_TOOLCHAIN)}",
         "-DCMAKE_BUILD_TYPE=Release", "-DANSCBBS_TESTS=OFF", *options])


def build_windows_package():
    """(work folder, path of the zip): as build_package, for the Windows
    edition, whose package is the one cpack makes by default there."""
    work = tempfile.mkdtemp(prefix="anscbbs-windows-package-")
    build = os.path.join(work, "build")
    try:
        source = copy_of_the_sources(work)
        configure_windows_build(source, build)
        run(["cmake", "--build", build, "-j", "4"])
        run(["cpack", "-B", os.path.join(work, "out")], cwd=build)
    except Exception:
        shutil.rmtree(work, ignore_errors=True)
        raise
    zips = glob.glob(os.path.join(work, "out", "*.zip"))
    assert len(zips) == 1, os.listdir(os.path.join(work, "out"))
    return work, zips[0]
