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
PROGRAMS = ["kromat-palette", "kromat-sim", "kromat-picture"]
PALETTES = ["VGA.PAL", "CAMPBELL.PAL", "SOLAR.PAL"]
EXPECTED_FILES = {
    "./usr/share/kromat/KROMAT.COM": "-rw-r--r--",
    "./usr/share/doc/kromat/copyright": "-rw-r--r--",
    "./usr/share/doc/kromat/changelog.gz": "-rw-r--r--",
    "./usr/share/doc/kromat/kromat.txt": "-rw-r--r--",
}
EXPECTED_FILES.update({"./usr/bin/" + name: "-rwxr-xr-x" for name in PROGRAMS})
EXPECTED_FILES.update({"./usr/share/man/man1/%s.1.gz" % name: "-rw-r--r--" for name in PROGRAMS})
EXPECTED_FILES.update({"./usr/share/kromat/schemes/" + name: "-rw-r--r--" for name in SCHEMES})
EXPECTED_FILES.update({"./usr/share/kromat/palettes/" + name: "-rw-r--r--" for name in PALETTES})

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
        # A contact "Name <address>" when one was given, else the plain
        # statement that there is none; never a made-up address.
        self.assertRegex(fields["Maintainer"], r"^[^<>]+ <[^<>@\s]+@[^<>\s]+>$|^[^<>@]+ \(no contact address\)$")
        self.assertNotRegex(fields["Maintainer"], r"\.example\b")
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

    def test_manual_pages(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                packed = (self.share / "man" / "man1" / (program + ".1.gz")).read_bytes()
                page = self.gunzip(packed)
                self.assertRegex(page, r'(?m)^\.TH %s 1 .*"KROMAT %s"' % (program.upper(), re.escape(VERSION)))
                self.assertNotRegex(page, r"@[A-Z_]+@")  # every @VARIABLE@ filled in
                # The paths it names are where the package put the files.
                for path in re.findall(r"/usr/[\w./+-]*", page):
                    self.assertTrue((self.root / path.lstrip("/")).exists(), path)
                done = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z"], input=page.encode(),
                                      capture_output=True)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                # Every long option that the tool's help names stands in the page.
                helps = [[]] if program != "kromat-palette" else [["convert"], ["export"], ["show"]]
                for command in helps:
                    help_text = self.run_tool(program, *command, "--help").stdout.decode()
                    options = set(re.findall(r"--[a-z][a-z-]*", help_text)) - {"--help"}
                    self.assertTrue(options, help_text)
                    for option in sorted(options):
                        self.assertIn(option.replace("-", "\\-"), page, command)

    def gunzip(self, packed):
        # gzip -n, as Debian wants: no file name (flag bit 3) and no time stamp.
        self.assertEqual(packed[:2], b"\x1f\x8b")
        self.assertEqual(packed[3] & 0x08, 0)
        self.assertEqual(packed[4:8], b"\0\0\0\0")
        return gzip.decompress(packed).decode("utf-8")

    def test_copyright_names_the_licences(self):
        text = (self.share / "doc" / "kromat" / "copyright").read_text(encoding="utf-8")
        self.assertTrue(text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        paragraphs = text.split("\n\n")
        licences = {match for p in paragraphs for match in re.findall(r"(?m)^License: (\S+)$", p)}
        # KROMAT's own (MIT, Expat in Debian's words), the console font
        # glyphs of the model's ROM font, the header-only libraries.
        self.assertEqual(licences, {"Expat", "Bolkhovityanov-X11", "BSD-3-clause"})
        self.assertIn("Copyright (c) 2026 the KROMAT developers", text)
        self.assertIn("console-setup-linux", text)
        self.assertIn("MIT", text)
        # Every licence named in a Files paragraph has its text in a
        # paragraph of its own.
        stand_alone = {p.split("\n", 1)[0][len("License: "):] for p in paragraphs
                       if p.startswith("License: ") and "\n " in p}
        self.assertEqual(stand_alone, licences)
        # The MIT text is the one of LICENSE.
        licence = (ROOT / "LICENSE").read_text(encoding="utf-8")
        self.assertIn("Permission is hereby granted, free of charge", licence)
        for line in licence.split("\n")[4:]:
            if line.strip():
                self.assertIn(" " + line.rstrip() + "\n", text)

    def test_changelog_names_this_release(self):
        text = self.gunzip((self.share / "doc" / "kromat" / "changelog.gz").read_bytes())
        self.assertTrue(text.startswith("kromat (%s) " % VERSION), text[:40])
        self.assertNotRegex(text, r"@[A-Z_]+@|\.example\b")
        done = subprocess.run(["dpkg-parsechangelog", "-l", "-", "-S", "Version"], input=text,
                              capture_output=True, text=True)
        self.assertEqual(done.stdout.strip(), VERSION, done.stderr)

    def test_manual_and_palettes(self):
        manual = (self.share / "doc" / "kromat" / "kromat.txt").read_text(encoding="utf-8")
        self.assertTrue(manual.startswith("KROMAT %s " % VERSION), manual[:40])
        self.assertIn("Rahmenfarbe", manual)
        self.assertIn("FDAUTO.BAT", manual)
        zipped = zip_members(ZIP_PATH.read_bytes())
        for name in PALETTES:
            with self.subTest(palette=name):
                data = (self.share / "kromat" / "palettes" / name).read_bytes()
                self.assertEqual(len(data), 48)
                self.assertEqual(data, zipped["DOC/KROMAT/PALETTES/" + name])
        campbell = (self.share / "kromat" / "palettes" / "CAMPBELL.PAL").read_bytes()
        self.assertEqual((campbell[0:3], campbell[45:48]), (CAMPBELL_BLACK, CAMPBELL_WHITE))


if __name__ == "__main__":
    unittest.main()
