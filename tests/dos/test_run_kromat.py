"""The DOSBox front end of tools/run-kromat (kromat.front_end) with host files: a
palette file named on the command line goes into the emulated drive under
an 8.3 name, the real KROMAT.COM loads it with /L in DOSBox, and the DAC
that the runner reports holds the file's colours. The screen it reports
holds KROMAT's own text only: no DOSBox banner, no mount lines."""

import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from kromat.build import build_dir
from kromat.expected import TEXT_COLOUR_REGISTERS as DAC_OF_COLOUR



# A palette file whose 16 entries all differ from the default colours:
# entry i is red i, green 63 - i, blue 2i.
PALETTE = bytes(v for i in range(16) for v in (i, 63 - i, 2 * i))

DAC_CHANGE = re.compile(r"^\s*(?:colour [\d,]+ \(DAC (\d+)\)|DAC\s+(\d+)):\s*[\d, ]+->\s*(\d+),\s*(\d+),\s*(\d+)\s*$")


def run_runner(args, folder):
    done = subprocess.run([sys.executable, "-m", "kromat.front_end"] + args, cwd=folder, capture_output=True,
                          timeout=120,
                          env=dict(os.environ, KROMAT_BUILD=str(build_dir())))
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def dac_changes(text):
    """{register: (r, g, b)} from the runner's list of changes."""
    changes = {}
    for line in text.splitlines():
        m = DAC_CHANGE.match(line)
        if m:
            changes[int(m.group(1) or m.group(2))] = tuple(int(v) for v in m.group(3, 4, 5))
    return changes


def screen_lines(text):
    """The lines the runner shows under "Screen afterwards:"."""
    lines = []
    for line in text.split("Screen afterwards:\n", 1)[1].splitlines():
        if not line:
            break
        lines.append(line.strip())
    return lines


class RunKromatTakesHostFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory(prefix="run-kromat-test-")
        folder = Path(cls.temp.name)
        (folder / "my campbell.pal").write_bytes(PALETTE)
        (folder / "sub").mkdir()
        (folder / "sub" / "other.pal").write_bytes(bytes(48))
        runs = {
            "named": ["--png", "named.png", "/L", "my campbell.pal"],
            "relative": ["--png", "relative.png", "/L", "sub/other.pal"],
            "file_option": ["--png", "option.png", "--file", "scheme.pal=my campbell.pal", "/L", "SCHEME.PAL"],
            "missing": ["--png", "missing.png", "/L", "nothere.pal"],
        }
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(runs)) as pool:
            futures = {name: pool.submit(run_runner, args, folder) for name, args in runs.items()}
            cls.results = {name: f.result() for name, f in futures.items()}
        cls.folder = folder

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def check_loaded(self, name, expected_palette):
        status, out, err = self.results[name]
        self.assertEqual(status, 0, err)
        self.assertIn("exit status 0", out)
        changes = dac_changes(out)
        for colour, register in enumerate(DAC_OF_COLOUR):
            entry = tuple(expected_palette[3 * colour:3 * colour + 3])
            self.assertEqual(changes.get(register), entry, "colour %d (DAC %d)\n%s" % (colour, register, out))
        return out

    def test_a_host_file_on_the_command_line_is_copied_and_renamed(self):
        out = self.check_loaded("named", PALETTE)
        self.assertIn("KROMAT /L MYCAMPBE.PAL\n", out)
        self.assertIn("MYCAMPBE.PAL: my campbell.pal", out)

    def test_a_path_is_taken_from_the_callers_folder(self):
        status, out, err = self.results["relative"]
        self.assertEqual(status, 0, err)
        self.assertIn("KROMAT /L OTHER.PAL\n", out)
        # All black: every register but 0, which was black already, changes to 0,0,0.
        changes = dac_changes(out)
        for register in DAC_OF_COLOUR[1:]:
            self.assertEqual(changes.get(register), (0, 0, 0), out)

    def test_file_option_names_the_file(self):
        out = self.check_loaded("file_option", PALETTE)
        self.assertIn("KROMAT /L SCHEME.PAL\n", out)

    def test_the_screen_holds_only_kromats_text(self):
        for name in ("named", "relative", "file_option"):
            self.assertEqual(screen_lines(self.results[name][1]), [], name)
        self.assertEqual(screen_lines(self.results["missing"][1]), ["FEHLER: Datei nicht gefunden!"])
        self.assertTrue((self.folder / "named.png").is_file())

    def test_a_word_that_is_no_host_file_stays_as_it_is(self):
        status, out, err = self.results["missing"]
        self.assertEqual(status, 1, err)  # the runner ran; KROMAT itself failed, and its status is the runner's
        self.assertIn("KROMAT /L nothere.pal\nexit status 1", out)


if __name__ == "__main__":
    unittest.main()
