"""The Debian package: what dpkg-deb lists and its control data, then the
tools unpacked into a temporary folder (dpkg-deb -x) and run from there.
"""

import gzip
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

from packages import ROOT, VERSION, deb_path, zip_members, ZIP_PATH

SCHEMES = sorted(p.name for p in (ROOT / "host" / "palette" / "schemes").iterdir() if p.is_file())
EXPECTED_FILES = {
    "./usr/bin/kromat-palette": "-rwxr-xr-x",
    "./usr/bin/kromat-sim": "-rwxr-xr-x",
    "./usr/bin/kromat-picture": "-rwxr-xr-x",
    "./usr/share/kromat/KROMAT.COM": "-rw-r--r--",
    "./usr/share/man/man1/kromat-palette.1.gz": "-rw-r--r--",
}
EXPECTED_FILES.update({"./usr/share/kromat/schemes/" + name: "-rw-r--r--" for name in SCHEMES})

# The libraries the tools link, by their Debian 12 package names.
EXPECTED_DEPENDS = ["libc6", "libstdc++6", "libpng16-16", "libyaml-cpp0.7", "libpugixml1v5"]

# Written out by hand: Campbell black #0C0C0C is 6-bit (3, 3, 3) and Campbell
# bright white #F2F2F2 is (60, 60, 60), as (v * 63 + 127) // 255.
CAMPBELL_BLACK = bytes([3, 3, 3])
CAMPBELL_WHITE = bytes([60, 60, 60])


def dpkg_deb(*args, text=True):
    return subprocess.run(["dpkg-deb", *args], check=True, capture_output=True, text=text).stdout


class Listing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = deb_path()
        cls.entries = {}
        for line in dpkg_deb("-c", str(cls.deb)).splitlines():
            fields = line.split()
            cls.entries[fields[5]] = (fields[0], fields[1])

    def test_the_files_and_their_modes(self):
        files = {path: mode for path, (mode, _) in self.entries.items() if not mode.startswith("d")}
        self.assertEqual(files, EXPECTED_FILES)

    def test_owned_by_root(self):
        for path, (_, owner) in self.entries.items():
            self.assertEqual(owner, "root/root", path)

    def test_control_data(self):
        fields = {}
        for name in ["Package", "Version", "Architecture", "Maintainer", "Depends", "Description", "Section"]:
            fields[name] = dpkg_deb("-f", str(self.deb), name).strip()
        self.assertEqual(fields["Package"], "kromat")
        self.assertEqual(fields["Version"], VERSION)
        self.assertRegex(fields["Maintainer"], r"^[^<>]+ <[^<>@\s]+@[^<>\s]+>$")
        self.assertNotEqual(fields["Section"], "")
        summary, _, long_description = fields["Description"].partition("\n")
        self.assertNotEqual(summary.strip(), "")
        self.assertIn("kromat-palette", long_description)
        depends = [re.match(r"[^\s(]+", part.strip()).group(0) for part in fields["Depends"].split(",")]
        for package in EXPECTED_DEPENDS:
            self.assertIn(package, depends)


class Unpacked(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory(prefix="kromat-deb-test-")
        cls.root = Path(cls.temp.name) / "root"
        subprocess.run(["dpkg-deb", "-x", str(deb_path()), str(cls.root)], check=True)
        cls.bin = cls.root / "usr" / "bin"
        cls.share = cls.root / "usr" / "share"

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def run_tool(self, name, *args, cwd=None):
        return subprocess.run([str(self.bin / name), *args], capture_output=True, cwd=cwd or self.temp.name)

    def test_version(self):
        done = self.run_tool("kromat-palette", "--version")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.decode().strip(), "kromat-palette " + VERSION)

    def test_convert_a_packaged_scheme(self):
        out = Path(self.temp.name) / "CAMPBELL.PAL"
        done = self.run_tool("kromat-palette", "convert", str(self.share / "kromat" / "schemes" / "campbell.json"),
                             "-o", str(out))
        self.assertEqual(done.returncode, 0, done.stderr)
        data = out.read_bytes()
        self.assertEqual(len(data), 48)
        self.assertEqual(data[0:3], CAMPBELL_BLACK)
        self.assertEqual(data[45:48], CAMPBELL_WHITE)
        # The same file as the DOS zip carries.
        self.assertEqual(data, zip_members(ZIP_PATH.read_bytes())["DOC/KROMAT/PALETTES/CAMPBELL.PAL"])

    def test_the_other_tools_start(self):
        # Without arguments each shows its usage: kromat-sim runs KROMAT's
        # usage text on the model and prints the screen in UTF-8 (status 1),
        # kromat-picture shows its own (2).
        sim = self.run_tool("kromat-sim")
        self.assertEqual(sim.returncode, 1, sim.stderr)
        self.assertIn("\u258c KROMAT " + VERSION + "\n", sim.stdout.decode("utf-8"))
        picture = self.run_tool("kromat-picture")
        self.assertEqual(picture.returncode, 2, picture.stderr)
        self.assertIn(b"usage: kromat-picture", picture.stdout + picture.stderr)

    def test_kromat_com_is_the_zips(self):
        self.assertEqual((self.share / "kromat" / "KROMAT.COM").read_bytes(),
                         zip_members(ZIP_PATH.read_bytes())["BIN/KROMAT.COM"])

    def test_manual_page(self):
        packed = (self.share / "man" / "man1" / "kromat-palette.1.gz").read_bytes()
        # gzip -n, as Debian wants: no file name (flag bit 3) and no time stamp.
        self.assertEqual(packed[:2], b"\x1f\x8b")
        self.assertEqual(packed[3] & 0x08, 0)
        self.assertEqual(packed[4:8], b"\0\0\0\0")
        page = gzip.decompress(packed).decode("utf-8")
        self.assertRegex(page, r'(?m)^\.TH KROMAT-PALETTE 1 .*"KROMAT %s"' % re.escape(VERSION))
        self.assertNotRegex(page, r"@[A-Z_]+@")  # every @VARIABLE@ filled in
        done = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z"], input=page.encode(),
                              capture_output=True)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        # Every long option that the tool's help names stands in the page.
        for command in ["convert", "export", "show"]:
            help_text = self.run_tool("kromat-palette", command, "--help").stdout.decode()
            for option in sorted(set(re.findall(r"--[a-z][a-z-]*", help_text))):
                with self.subTest(command=command, option=option):
                    self.assertIn(option.replace("-", "\\-"), page)


if __name__ == "__main__":
    unittest.main()
