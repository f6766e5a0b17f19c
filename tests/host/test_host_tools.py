"""kromat-sim and kromat-picture as Unix tools: the exit status of KROMAT
passed on, --version, unknown options and bad values reported as such, and
errors that name the file and what could not be done with it. Each case:
the arguments, the exit status and a piece of what the tool says."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from kromat.build import build_dir

VERSION = os.environ.get("KROMAT_VERSION", "")
NO_FILE = "No such file or directory"

SIM_CASES = {
    "kromat_fails": (["/Q"], 1, "exit status 1"),
    "kromat_succeeds": (["/S", "6:63:0:0"], 0, "exit status 0"),
    "kromat_word_after_dashes": (["--", "--bogus"], 0, "exit status 0"),
    "version": (["--version"], 0, VERSION),
    "unknown_option": (["/R", "--bogus"], 2, "kromat-sim: unknown option --bogus"),
    "border_not_a_number": (["--border", "x", "/R"], 2, "kromat-sim: --border: Value x not in range 0 to 64"),
    "border_too_wide": (["--border", "65", "/R"], 2, "kromat-sim: --border: Value 65 not in range 0 to 64"),
    "missing_value": (["/R", "--png"], 2, "kromat-sim: --png: 1 required FILE missing"),
    "bad_keys": (["--keys", "1C0D,10000", "/X"], 2, "kromat-sim: keys are hex words of at most 4 digits"),
    "bad_adapter": (["--adapter", "vga9", "/R"], 2, "kromat-sim: --adapter: vga9 not in"),
    "bad_switch_char": (["--switch-char", "ab", "/R"], 2, "kromat-sim: the switch character is one character"),
    "stdin_missing": (["--stdin", "missing.txt", "/R"], 2, "kromat-sim: missing.txt: cannot open: " + NO_FILE),
    "font_missing": (["--font", "missing.fnt", "--png", "x.png", "/R"], 2,
                     "kromat-sim: missing.fnt: cannot open: " + NO_FILE),
    "dump_unwritable": (["--dump", "nowhere/x.bin", "/R"], 2,
                        "kromat-sim: cannot write the state dump nowhere/x.bin: " + NO_FILE),
    "png_unwritable": (["--png", "nowhere/x.png", "/R"], 2, "kromat-sim: cannot write nowhere/x.png: " + NO_FILE),
}

PICTURE_CASES = {
    "draws": (["STATE.BIN", "out.png"], 0, ""),
    "preview": (["--preview", "--title", "KROMAT /R", "STATE.BIN", "preview.png"], 0, ""),
    "version": (["--version"], 0, VERSION),
    "no_arguments": ([], 2, "usage: kromat-picture"),
    "unknown_option": (["--bogus", "STATE.BIN", "out.png"], 2, "kromat-picture: unknown option --bogus"),
    "one_file_too_many": (["STATE.BIN", "out.png", "more.png"], 2, "kromat-picture: one file too many: more.png"),
    "border_too_wide": (["--border", "65", "STATE.BIN", "out.png"], 2, "kromat-picture: --border: Value 65"),
    "title_without_preview": (["--title", "x", "STATE.BIN", "out.png"], 2, "--title requires --preview"),
    "dump_missing": (["missing.bin", "out.png"], 1, "kromat-picture: missing.bin: cannot open: " + NO_FILE),
    "not_a_dump": (["PALETTE.PAL", "out.png"], 1, "kromat-picture: PALETTE.PAL: not a state dump"),
    "font_not_a_font": (["--font", "PALETTE.PAL", "STATE.BIN", "out.png"], 1,
                        "kromat-picture: PALETTE.PAL holds no 8x16 font"),
    "png_unwritable": (["STATE.BIN", "nowhere/out.png"], 1, "kromat-picture: cannot write nowhere/out.png: " + NO_FILE),
}


class HostTools(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory(prefix="host-tools-")
        cls.folder = Path(cls.temp.name)
        (cls.folder / "PALETTE.PAL").write_bytes(bytes(48))
        done = cls.run_tool("kromat-sim", ["--dump", "STATE.BIN", "/S", "6:63:0:0"])
        assert done.returncode == 0, done.stderr

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    @classmethod
    def run_tool(cls, name, args):
        return subprocess.run([str(build_dir() / name), *args], cwd=cls.folder, capture_output=True, text=True,
                              timeout=60)

    def check_cases(self, tool, cases):
        for name, (args, status, message) in cases.items():
            with self.subTest(tool=tool, case=name):
                done = self.run_tool(tool, args)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertIn(message, done.stdout + done.stderr)
                # A bad command line shows the usage; a file that fails does not.
                if status == 2 and NO_FILE not in message:
                    self.assertIn("usage: " + tool, done.stderr)

    def test_kromat_sim(self):
        self.assertNotEqual(VERSION, "", "KROMAT_VERSION is not set: run this through ctest")
        self.check_cases("kromat-sim", SIM_CASES)

    def test_kromat_picture(self):
        self.check_cases("kromat-picture", PICTURE_CASES)
        for name in ("out.png", "preview.png"):
            self.assertEqual((self.folder / name).read_bytes()[:8], b"\x89PNG\r\n\x1a\n", name)
        self.assertNotEqual((self.folder / "out.png").read_bytes(), (self.folder / "preview.png").read_bytes())


if __name__ == "__main__":
    unittest.main()
