"""The Debian package of a cross build (cmake/aarch64-linux-gnu.cmake for
arm64, cmake/arm-linux-gnueabihf.cmake for armhf), built as the packaging
tests build it: cpack labels it with the target's Debian architecture, and
the program inside is an ELF file for the target's processor. In a build
for this machine there is no target, and the test is skipped."""

import os
import shutil
import struct
import unittest

from package_build import build_package, run

TOOLCHAIN = os.environ.get("ANSCBBS_TOOLCHAIN_FILE")

# Each toolchain file's Debian architecture and what the ELF header of its
# programs holds: the class (1 for 32-bit, 2 for 64-bit), e_machine (40 for
# 32-bit ARM, 183 for AArch64), and for armhf the hard-float ABI flag of
# e_flags (EF_ARM_ABI_FLOAT_HARD, which armel's programs lack).
TARGETS = {
    "aarch64-linux-gnu.cmake": {"architecture": "arm64", "class": 2, "machine": 183,
                                "flags": 0},
    "arm-linux-gnueabihf.cmake": {"architecture": "armhf", "class": 1, "machine": 40,
                                  "flags": 0x400},
}


def elf_header(path):
    """(class, e_machine, e_flags) of a little-endian ELF file; fails on any
    other file."""
    with open(path, "rb") as f:
        header = f.read(64)
    assert header[:4] == b"\x7fELF", header[:16]
    assert header[5] == 1, "not little-endian"
    elf_class = header[4]
    (machine,) = struct.unpack_from("<H", header, 18)
    # e_flags follows e_entry, e_phoff and e_shoff, words of the class's size.
    (flags,) = struct.unpack_from("<I", header, 24 + 3 * (4 if elf_class == 1 else 8))
    return elf_class, machine, flags


@unittest.skipUnless(TOOLCHAIN, "needs a cross build, whose toolchain file ctest names")
class CrossPackageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.target = TARGETS.get(os.path.basename(TOOLCHAIN))
        if cls.target is None:
            raise AssertionError(f"no target known for the toolchain file {TOOLCHAIN}")
        cls.work, cls.deb = build_package(toolchain=TOOLCHAIN)
        cls.tree = os.path.join(cls.work, "tree")
        run(["dpkg-deb", "-x", cls.deb, cls.tree])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_package_is_of_the_targets_architecture(self):
        architecture = run(["dpkg-deb", "-f", self.deb, "Architecture"]).stdout.decode().strip()
        self.assertEqual(architecture, self.target["architecture"])
        self.assertTrue(os.path.basename(self.deb).endswith(f"_{architecture}.deb"), self.deb)
        # dpkg-shlibdeps found the target's C library among its multiarch files.
        depends = run(["dpkg-deb", "-f", self.deb, "Depends"]).stdout.decode()
        self.assertIn("libc6", depends)

    def test_program_is_built_for_the_targets_processor(self):
        elf_class, machine, flags = elf_header(os.path.join(self.tree, "usr/bin/anscbbs"))
        self.assertEqual((elf_class, machine), (self.target["class"], self.target["machine"]))
        self.assertEqual(flags & 0x400, self.target["flags"], f"e_flags {flags:#x}")


if __name__ == "__main__":
    unittest.main()
