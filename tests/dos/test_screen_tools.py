"""/X and /T with the real KROMAT.COM in DOSBox: which keys they use up,
where the cursor ends, the refresh and the video mode afterwards, and that
the next option still runs; and the planar drawing backend (DRAWTEST.COM)
against the model's framebuffer for the same picture."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from kromat.build import build_dir
from kromat.dosbox import run_many
from kromat.state import State

ENTER, ESCAPE, LETTER_A, F1 = 0x1C0D, 0x011B, 0x1E61, 0x3B00
TEXT_MODE = 0x03
GRAPHICS_MODE = 0x12
KEY_HEAD, KEY_TAIL = 0x1A, 0x1C  # BIOS data area offsets of the keyboard buffer pointers
MOVE_CURSOR = ["SETMODE 3", "echo one", "echo two", "echo three"]

RUNS = {
    # The same lines without KROMAT, for where the cursor and the keys would be.
    "reference": dict(cmd="REM", keys=(ENTER, LETTER_A), before=MOVE_CURSOR),
    "blank": dict(cmd="KROMAT /X", keys=(ENTER, LETTER_A), before=MOVE_CURSOR),
    "blank_extended": dict(cmd="KROMAT /x /B 3", keys=(F1,)),
    "blank_stdin": dict(cmd="KROMAT /X", keys=(ESCAPE,), stdin=b"abc"),
    "picture": dict(cmd="KROMAT /T /B 5", keys=(ENTER, ESCAPE)),
    "picture_three": dict(cmd="KROMAT /t /B 7", keys=(ENTER, ESCAPE, LETTER_A)),
    "picture_extended": dict(cmd="KROMAT /T /B 9", keys=(F1,)),
    "picture_stdin": dict(cmd="KROMAT /T /B 6", keys=(ENTER,), stdin=b"xy"),
    "drawn": dict(cmd="DRAWTEST"),
}
# Text screens of more than 25 rows (LINES.COM: scan lines, mode 3, a ROM
# font that recalculates the rows), each alone and then with /T over it:
# (rows, character height) as the BIOS keeps them in 40:84h and 40:85h.
TALL_SCREENS = {"50": (50, 8), "43": (43, 8), "28": (28, 14)}
for _lines in TALL_SCREENS:
    RUNS["lines_" + _lines] = dict(cmd="LINES " + _lines)
    RUNS["picture_on_" + _lines] = dict(cmd="KROMAT /T /B 5", before=("LINES " + _lines,), keys=(ENTER, ESCAPE))
del _lines


def buffered_keys(state):
    """The key words left in the BIOS keyboard buffer, oldest first."""
    bda = state.bda
    head = bda[KEY_HEAD] | bda[KEY_HEAD + 1] << 8
    tail = bda[KEY_TAIL] | bda[KEY_TAIL + 1] << 8
    keys = []
    while head != tail:
        keys.append(bda[head] | bda[head + 1] << 8)
        head += 2
        if head >= 0x3E:
            head = 0x1E
    return keys


def model_picture():
    """The model's framebuffer with the test picture up (kromat-sim stops at the key wait)."""
    tool = build_dir() / "kromat-sim"
    with tempfile.TemporaryDirectory() as temp:
        dump = Path(temp) / "MODEL.BIN"
        subprocess.run([str(tool), "--keys", "%04X" % ENTER, "--dump", str(dump), "--", "/T"],
                       capture_output=True, check=False)
        return State(dump.read_bytes())


class ScreenToolsInDosbox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        names = list(RUNS)
        cls.r = dict(zip(names, run_many([RUNS[name] for name in names])))

    def test_blanking_uses_up_one_key_and_puts_the_cursor_back(self):
        reference, blank = self.r["reference"], self.r["blank"]
        self.assertEqual(buffered_keys(reference.state), [ENTER, LETTER_A])
        self.assertEqual(blank.status, 0)
        self.assertEqual(buffered_keys(blank.state), [LETTER_A])
        self.assertEqual(blank.state.cursor, reference.state.cursor)
        self.assertNotEqual(blank.state.cursor, (0, 0))
        self.assertTrue(blank.state.refresh_on)
        self.assertEqual(blank.state.mode, TEXT_MODE)
        # Nothing written: the screen holds what the echo lines left.
        self.assertEqual(blank.state.text_lines()[:3], ["one", "two", "three"])

    def test_blanking_ends_on_an_extended_key_and_the_next_option_runs(self):
        r = self.r["blank_extended"]
        self.assertEqual(r.status, 0)
        self.assertEqual(buffered_keys(r.state), [])
        self.assertEqual(r.state.overscan, 3)
        self.assertTrue(r.state.refresh_on)

    def test_blanking_waits_for_the_bios_key_not_for_standard_input(self):
        r = self.r["blank_stdin"]
        self.assertEqual(r.status, 0)
        self.assertEqual(buffered_keys(r.state), [])

    def test_picture_returns_to_text_mode_and_the_next_option_runs(self):
        for name, overscan, left in (("picture", 5, []), ("picture_three", 7, [LETTER_A]),
                                     ("picture_extended", 9, [])):
            with self.subTest(name):
                r = self.r[name]
                self.assertEqual(r.status, 0)
                self.assertEqual(r.state.mode, TEXT_MODE)
                self.assertIsNone(r.state.planes)
                self.assertEqual(r.state.overscan, overscan)
                self.assertEqual(buffered_keys(r.state), left)

    def test_picture_reads_redirected_input_and_leaves_the_keyboard(self):
        r = self.r["picture_stdin"]
        self.assertEqual(r.status, 0)
        self.assertEqual(r.state.mode, TEXT_MODE)
        self.assertEqual(r.state.overscan, 6)
        self.assertEqual(buffered_keys(r.state), [ENTER])

    # DOSBox takes 350 scan lines for the next mode set (AH=12h BL=30h), so
    # LINES gives each screen its rows.
    HONOURS_350_LINES = True

    def test_picture_gives_back_a_tall_text_screen(self):
        for lines, (rows, height) in TALL_SCREENS.items():
            with self.subTest(lines=lines):
                found, after = self.r["lines_" + lines], self.r["picture_on_" + lines]
                screen = (found.state.rows, found.state.bda[0x85])
                if self.HONOURS_350_LINES or lines != "43":
                    self.assertEqual(screen, (rows, height), "LINES set it up")
                self.assertGreater(found.state.rows, 25)
                self.assertEqual(after.status, 0)
                self.assertEqual(after.state.mode, TEXT_MODE)
                self.assertEqual((after.state.rows, after.state.bda[0x85]), screen)
                self.assertEqual(after.state.overscan, 5, "the option after /T ran")

    def test_planar_backend_draws_the_models_picture(self):
        r = self.r["drawn"]
        self.assertEqual(r.status, 0)
        self.assertEqual(r.state.mode, GRAPHICS_MODE)
        model = model_picture()
        self.assertEqual(model.mode, GRAPHICS_MODE)
        expected, got = model.framebuffer(), r.state.framebuffer()
        wrong = [(i % 640, i // 640, got[i], expected[i]) for i in range(640 * 480) if got[i] != expected[i]]
        self.assertEqual(wrong[:20], [], "%d pixels differ (x, y, DOSBox, model)" % len(wrong))
        self.assertEqual(got[239 * 640 + 548], 14)  # the circle at 3 o'clock: not an empty screen
        self.assertEqual(model.planes, r.state.planes)


if __name__ == "__main__":
    unittest.main()
