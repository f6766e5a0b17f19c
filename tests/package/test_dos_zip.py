"""kromat.zip, the FreeDOS package: its layout and names, the LSM entry, the
manual's code page and line ends, the program and the palette files, and
KROMAT from the package run in DOSBox with a packaged palette file.
"""

import re
import subprocess
import unittest

from packages import BUILD, ROOT, VERSION, ZIP_PATH, dos_lines, zip_members, zip_names
from kromat.dos_names import is_dos_name
from kromat.dosbox import run_many
from kromat.expected import TEXT_COLOUR_REGISTERS, VGA_TEXT_COLOURS

EXPECTED_FILES = {
    "APPINFO/KROMAT.LSM",
    "BIN/KROMAT.COM",
    "DOC/KROMAT/KROMAT.TXT",
    "DOC/KROMAT/LICENSE.TXT",
    "DOC/KROMAT/PALETTES/VGA.PAL",
    "DOC/KROMAT/PALETTES/CAMPBELL.PAL",
    "DOC/KROMAT/PALETTES/SOLAR.PAL",
    "SOURCE/KROMAT/SOURCES.ZIP",
}

# The Linux Software Map fields FreeDOS reads, in the order of the format.
LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author", "Maintained-by",
              "Primary-site", "Copying-policy"]

# Code page 437: ä ö ü ß.
CP437_UMLAUTS = {"ä": b"\x84", "ö": b"\x94", "ü": b"\x81", "ß": b"\xe1"}
TEXT_COLUMNS = 79

# Entries worked out by hand, (v * 63 + 127) // 255 of each 8-bit value:
# Campbell black #0C0C0C, Campbell red #C50F1F (terminal colour 1, PC colour
# 4); Solarized base02 #073642 (colour 0) and base3 #FDF6E3 (colour 15).
HAND_WORKED = {
    "CAMPBELL.PAL": {0: (3, 3, 3), 4: (49, 4, 8)},
    "SOLAR.PAL": {0: (2, 13, 16), 15: (63, 61, 56)},
}


def triples(data):
    return [tuple(data[i:i + 3]) for i in range(0, 48, 3)]


class PackageFiles:
    """The zip, read once for all tests of this module."""
    files = None
    names = None

    @classmethod
    def load(cls):
        if cls.files is None:
            data = ZIP_PATH.read_bytes()
            cls.files = zip_members(data)
            cls.names = zip_names(data)
        return cls


class Layout(unittest.TestCase):
    def setUp(self):
        self.package = PackageFiles.load()

    def test_files_of_the_freedos_layout(self):
        self.assertEqual(set(self.package.files), EXPECTED_FILES)

    def test_every_name_is_8_3_upper_case(self):
        for name in self.package.names:
            for part in name.rstrip("/").split("/"):
                with self.subTest(name=name):
                    self.assertTrue(is_dos_name(part), "%r in %r is no upper-case 8.3 name" % (part, name))

    def test_unzip_accepts_it(self):
        done = subprocess.run(["unzip", "-tq", str(ZIP_PATH)], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_the_program_is_the_built_one(self):
        self.assertEqual(self.package.files["BIN/KROMAT.COM"], (BUILD / "KROMAT.COM").read_bytes())

    def test_sources_are_the_tree(self):
        sources = zip_members(self.package.files["SOURCE/KROMAT/SOURCES.ZIP"])
        if (ROOT / ".git").exists():
            # A git checkout: the tree at HEAD.
            tracked = subprocess.run(["git", "-C", str(ROOT), "ls-tree", "-r", "--name-only", "HEAD"],
                                     check=True, capture_output=True, text=True).stdout.split("\n")
            self.assertEqual(set(sources), {name for name in tracked if name})
            head = subprocess.run(["git", "-C", str(ROOT), "show", "HEAD:CMakeLists.txt"],
                                  check=True, capture_output=True).stdout
            self.assertEqual(sources["CMakeLists.txt"], head)
        else:
            # An unpacked tarball: its own files, the build folder left out.
            on_disk = {str(path.relative_to(ROOT)) for path in ROOT.rglob("*")
                       if path.is_file() and BUILD not in path.parents
                       and not {"__pycache__", "node_modules"} & set(path.parts)}
            self.assertEqual(set(sources), on_disk)
            self.assertEqual(sources["CMakeLists.txt"], (ROOT / "CMakeLists.txt").read_bytes())
        self.assertTrue("LICENSE" in sources, "SOURCES.ZIP holds no LICENSE")

    def test_licence(self):
        licence = [line.decode("ascii") for line in dos_lines(self.package.files["DOC/KROMAT/LICENSE.TXT"])]
        self.assertEqual(licence[0], "MIT License")
        self.assertIn("Copyright (c) 2026 the KROMAT developers", licence)
        self.assertEqual("\n".join(licence) + "\n", (ROOT / "LICENSE").read_text(encoding="ascii"))


class PackageDescription(unittest.TestCase):
    def setUp(self):
        self.lines = [line.decode("ascii") for line in dos_lines(PackageFiles.load().files["APPINFO/KROMAT.LSM"])]

    def test_begin3_first_and_end_last(self):
        self.assertEqual(self.lines[0], "Begin3")
        self.assertEqual(self.lines[-1], "End")

    def test_fields_in_order_and_filled(self):
        fields = [line.split(":", 1) for line in self.lines[1:-1]]
        for field in fields:
            self.assertEqual(len(field), 2, "not a field: %r" % field)
        keys = [key for key, _ in fields]
        self.assertEqual([key for key in keys if key in LSM_FIELDS], LSM_FIELDS)
        values = {key: value for key, value in fields}
        for key in LSM_FIELDS:
            with self.subTest(field=key):
                self.assertTrue(values[key].startswith(" "), values[key])
                self.assertNotEqual(values[key].strip(), "")
        self.assertEqual(values["Title"].strip(), "KROMAT")
        self.assertEqual(values["Version"].strip(), VERSION)
        self.assertRegex(values["Entered-date"].strip(), r"^\d{4}-\d\d-\d\d$")
        # The licence and the file that holds it, in DOS's spelling.
        self.assertIn("MIT", values["Copying-policy"])
        self.assertIn("DOC\\KROMAT\\LICENSE.TXT", values["Copying-policy"])
        # A contact address only when one was given, never a made-up one.
        self.assertNotRegex("\n".join(self.lines), r"\.example\b|not yet stated")

    def test_lines_fit_the_screen(self):
        for line in self.lines:
            self.assertLessEqual(len(line), TEXT_COLUMNS, line)


class Manual(unittest.TestCase):
    def setUp(self):
        self.data = PackageFiles.load().files["DOC/KROMAT/KROMAT.TXT"]
        self.lines = [line.decode("cp437") for line in dos_lines(self.data)]
        self.text = "\n".join(self.lines)

    def test_code_page_437(self):
        for letter, byte in CP437_UMLAUTS.items():
            with self.subTest(letter=letter):
                self.assertIn(byte, self.data)
                self.assertNotIn(letter.encode("utf-8"), self.data)
        # No multi-byte UTF-8 sequence of any kind (a lead byte C2..F4 and its
        # continuation bytes); the German words read back through cp437.
        self.assertIsNone(re.search(rb"[\xc2-\xf4][\x80-\xbf]", self.data))
        for word in ["Rahmenfarbe", "für", "muß", "Hintergründe", "benötigt"]:
            self.assertIn(word, self.text)

    def test_plain_lines_of_at_most_79_characters(self):
        for number, line in enumerate(self.lines, 1):
            with self.subTest(line=number):
                self.assertLessEqual(len(line), TEXT_COLUMNS)
                self.assertIsNone(re.search(r"[\x00-\x1f\x7f]", line), repr(line))

    def test_names_the_version(self):
        self.assertTrue(self.lines[0].startswith("KROMAT %s " % VERSION), self.lines[0])

    def section(self, heading):
        """The text of the section `heading` (a line underlined with dashes) up to the next one."""
        match = re.search(r"(?ms)^%s\n-+\n(.*?)(?=^\S[^\n]*\n-+\n|\Z)" % re.escape(heading), self.text)
        self.assertIsNotNone(match, heading)
        return match.group(1)

    def test_every_option_in_both_parts(self):
        options = self.section("5. Die Optionen")
        english = self.section("10. English summary")
        for letter in "BCDEGLPRSTX?":
            with self.subTest(option=letter):
                self.assertRegex(options, r"(?m)^/%s(\s|$)" % re.escape(letter))
                self.assertRegex(english, r"(?m)^  /%s(\s|$)" % re.escape(letter))

    def test_palette_file_exit_status_and_autoexec(self):
        for needle in ["6. Die Palettendatei", "Offset 3*i", "48 Bytes", "7. Exit-Status (ERRORLEVEL)",
                       "IF ERRORLEVEL 1", "AUTOEXEC.BAT", "KROMAT /L C:\\KROMAT\\SOLAR.PAL",
                       "FDAUTO.BAT", "KROMAT /L %DOSDIR%\\DOC\\KROMAT\\PALETTES\\SOLAR.PAL",
                       "Palette file:", "Exit status:"]:
            self.assertIn(needle, self.text)


class PaletteFiles(unittest.TestCase):
    def setUp(self):
        self.files = PackageFiles.load().files

    def test_48_bytes_each(self):
        for name in EXPECTED_FILES:
            if name.endswith(".PAL"):
                with self.subTest(name=name):
                    self.assertEqual(len(self.files[name]), 48)

    def test_vga_pal_holds_the_vga_colours(self):
        self.assertEqual(triples(self.files["DOC/KROMAT/PALETTES/VGA.PAL"]), VGA_TEXT_COLOURS)

    def test_entries_worked_out_by_hand(self):
        for name, entries in HAND_WORKED.items():
            colours = triples(self.files["DOC/KROMAT/PALETTES/" + name])
            for index, rgb in entries.items():
                with self.subTest(name=name, colour=index):
                    self.assertEqual(colours[index], rgb)


class RunFromThePackage(unittest.TestCase):
    """KROMAT.COM of the zip in DOSBox (it takes the place of the build's
    copy in the run folder) with the packaged palette files, at a path as
    in the manual's AUTOEXEC.BAT line."""

    @classmethod
    def setUpClass(cls):
        files = PackageFiles.load().files
        cls.solar = files["DOC/KROMAT/PALETTES/SOLAR.PAL"]
        inputs = {
            "KROMAT.COM": files["BIN/KROMAT.COM"],
            "SOLAR.PAL": cls.solar,
            "VGA.PAL": files["DOC/KROMAT/PALETTES/VGA.PAL"],
        }
        before = ["md KROMAT", "copy SOLAR.PAL KROMAT\\SOLAR.PAL > NUL", "copy VGA.PAL KROMAT\\VGA.PAL > NUL"]
        cls.solar_run, cls.back_run = run_many([
            dict(cmd="KROMAT /L C:\\KROMAT\\SOLAR.PAL", files=inputs, before=before),
            dict(cmd="KROMAT /L C:\\KROMAT\\SOLAR.PAL /L C:\\KROMAT\\VGA.PAL", files=inputs, before=before),
        ])

    def text_colours(self, state):
        return [state.dac[register] for register in TEXT_COLOUR_REGISTERS]

    def test_solar_pal_sets_its_colours(self):
        self.assertEqual(self.solar_run.status, 0)
        self.assertNotEqual(triples(self.solar), VGA_TEXT_COLOURS)
        self.assertEqual(self.text_colours(self.solar_run.state), triples(self.solar))

    def test_vga_pal_brings_the_default_colours_back(self):
        self.assertEqual(self.back_run.status, 0)
        self.assertEqual(self.text_colours(self.back_run.state), VGA_TEXT_COLOURS)


if __name__ == "__main__":
    unittest.main()
