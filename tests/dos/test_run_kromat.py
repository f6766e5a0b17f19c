"""The DOSBox front end of tools/run-kromat (kromat.front_end) with host files: a
palette file named on the command line goes into the emulated drive under
an 8.3 name, the real KROMAT.COM loads it with /L in DOSBox, and the DAC
that the runner reports holds the file's colours. The screen it reports
holds KROMAT's own text only: no DOSBox banner, no mount lines. Its exit
status is KROMAT's, its own option errors have a message and status 2,
and --preview draws the chart of all attributes in the colours left."""

import os
import struct
import zlib
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from kromat.build import build_dir
from kromat.runs import run_parallel
from kromat.expected import TEXT_COLOUR_REGISTERS as DAC_OF_COLOUR



# A palette file whose 16 entries all differ from the default colours:
# entry i is red i, green 63 - i, blue 2i.
PALETTE = bytes(v for i in range(16) for v in (i, 63 - i, 2 * i))
USERS_FILE = b"the user's own\n"

DAC_CHANGE = re.compile(r"^\s*(?:colour [\d,]+ \(DAC (\d+)\)|DAC\s+(\d+)):\s*[\d, ]+->\s*(\d+),\s*(\d+),\s*(\d+)\s*$")


def run_runner(args, folder):
    done = subprocess.run([sys.executable, "-m", "kromat.front_end"] + args, cwd=folder, capture_output=True,
                          timeout=120,
                          env=dict(os.environ, KROMAT_BUILD=str(build_dir())))
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def run_runners(runs, folder):
    """{name: run_runner(args, folder)} for runs = {name: args}, four at a time."""
    results = run_parallel(lambda args: run_runner(args, folder), runs.values(), workers=4)
    return dict(zip(runs, results))


def png_pixels(data):
    """The set of (r, g, b) in an 8-bit RGB PNG (what kromat-picture writes)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 2, 0), (depth, colour, interlace)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    previous = bytearray(stride)
    colours = set()
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 3] if x >= 3 else 0
            b = previous[x]
            c = previous[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        colours.update(tuple(line[i:i + 3]) for i in range(0, stride, 3))
        previous = line
    return colours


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
        # A user's file by the picture's name with .bin: the runner's own
        # scratch files must not touch it.
        (folder / "named.bin").write_bytes(USERS_FILE)
        runs = {
            "named": ["--png", "named.png", "/L", "my campbell.pal"],
            "relative": ["--png", "relative.png", "/L", "sub/other.pal"],
            "file_option": ["--png", "option.png", "--file", "scheme.pal=my campbell.pal", "/L", "SCHEME.PAL"],
            "missing": ["--png", "missing.png", "/L", "nothere.pal"],
        }
        cls.results = run_runners(runs, folder)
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
        self.assertEqual((self.folder / "named.bin").read_bytes(), USERS_FILE)
        self.assertEqual(sorted(p.name for p in self.folder.iterdir() if p.suffix not in (".pal", ".png")),
                         ["named.bin", "sub"])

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


# VGA brown (DAC 20 = 42,21,0) and the red /S 6:63:0:0 puts in its place,
# as 8-bit picture colours ((v * 255 + 31) // 63).
BROWN_8BIT = (170, 85, 0)
RED_8BIT = (255, 0, 0)


class RunnerStatusesAndOptions(unittest.TestCase):
    """Each case: the runner's arguments, its exit status and what its
    output says."""

    CASES = {
        # KROMAT's own status, passed on: 1 for an unknown option.
        "kromat_fails": (["/Q"], 1, "exit status 1"),
        "kromat_succeeds": (["/S", "6:63:0:0"], 0, "colour 6 (DAC 20): 42,21, 0 -> 63, 0, 0"),
        # The runner's own option values, each with its message, no traceback.
        "border_not_a_number": (["--border", "x", "/Q"], 2, "argument --border: a number of pixels: 'x'"),
        "border_too_wide": (["--border", "65", "/Q"], 2, "argument --border: 0 to 64 pixels: '65'"),
        "unknown_machine": (["--machine", "vga9", "/Q"], 2, "argument --machine: invalid choice: 'vga9'"),
        "bad_keys": (["--keys", "1C0D,zz", "/X"], 2, "argument --keys: keys are hex words"),
        "bad_file_name": (["--file", "TOOLONGNAME.PAL=x", "/L", "X"], 2, "NAME=PATH with NAME a DOS 8.3"),
        "no_picture_folder": (["--png", "no/such/folder/x.png", "/Q"], 2, "no such folder 'no/such/folder'"),
        "unknown_runner_option": (["--bogus", "/Q"], 2, "unrecognized arguments: --bogus"),
    }

    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory(prefix="run-kromat-status-")
        folder = Path(cls.temp.name)
        runs = {name: case[0] for name, case in cls.CASES.items()}
        runs["preview"] = ["--preview", "--png", "preview.png", "/S", "6:63:0:0"]
        runs["screen"] = ["--png", "screen.png", "/S", "6:63:0:0"]
        cls.results = run_runners(runs, folder)
        cls.folder = folder

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_statuses_and_messages(self):
        for name, (args, status, message) in self.CASES.items():
            with self.subTest(name=name):
                got_status, out, err = self.results[name]
                self.assertEqual(got_status, status, out + err)
                self.assertIn(message, out + err)
                self.assertNotIn("Traceback", err)

    def test_the_shell_script_ends_with_kromats_status(self):
        done = subprocess.run([str(Path(__file__).resolve().parents[2] / "tools" / "run-kromat"), "/Q"],
                              cwd=self.folder, capture_output=True, timeout=120,
                              env=dict(os.environ, KROMAT_BUILD=str(build_dir())))
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn(b"exit status 1", done.stdout)

    def test_preview_shows_the_chart_in_the_colours_left(self):
        status, out, err = self.results["preview"]
        self.assertEqual(status, 0, err)
        self.assertIn("Preview of the colours", out)
        preview = png_pixels((self.folder / "preview.png").read_bytes())
        # The chart shows colour 6 in every attribute that uses it: red now,
        # brown nowhere.
        self.assertIn(RED_8BIT, preview)
        self.assertNotIn(BROWN_8BIT, preview)
        # The screen itself holds no red: KROMAT wrote nothing.
        status, out, err = self.results["screen"]
        self.assertEqual(status, 0, err)
        self.assertNotIn(RED_8BIT, png_pixels((self.folder / "screen.png").read_bytes()))


class RunnerInterrupted(unittest.TestCase):
    def test_ctrl_c_while_dosbox_waits_ends_the_run_cleanly(self):
        # /X waits for a key that never comes; Ctrl-C then reaches the
        # runner while DOSBox runs (its scratch folder is there).
        with tempfile.TemporaryDirectory(prefix="run-kromat-interrupt-") as temp:
            scratch = Path(temp) / "tmp"
            scratch.mkdir()
            runner = subprocess.Popen([sys.executable, "-m", "kromat.front_end", "/X"], cwd=temp,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      env=dict(os.environ, KROMAT_BUILD=str(build_dir()), TMPDIR=str(scratch)))
            try:
                deadline, dosbox = time.monotonic() + 60, ""
                while not dosbox and time.monotonic() < deadline:  # DOSBox runs with its config in scratch
                    time.sleep(0.05)
                    dosbox = subprocess.run(["pgrep", "-f", str(scratch)], capture_output=True, text=True).stdout
                self.assertTrue(dosbox.split(), "no DOSBox process for this run")
                runner.send_signal(signal.SIGINT)
                out, err = runner.communicate(timeout=60)
            finally:
                runner.kill()
            self.assertEqual(runner.returncode, 130, err)
            self.assertEqual(err.decode(), "run-kromat: interrupted\n")
            self.assertEqual(list(scratch.iterdir()), [])
            for pid in dosbox.split():
                self.assertFalse(Path("/proc", pid).exists() and "dosbox" in Path("/proc", pid, "cmdline").read_text(
                    errors="replace"), "DOSBox %s still runs" % pid)


if __name__ == "__main__":
    unittest.main()
