"""/X, /T and /P of the real KROMAT.COM under both ROM video BIOSes.

The DOSBox screen tests (tests/dos/test_screen_tools.py) run again here
once per BIOS, with their own table of runs; then what only a qemu run can
show: the adapter at the moment KROMAT waits for the key (stop at the key
wait), with the test picture's planes against the model's framebuffer.
"""

import unittest
from pathlib import Path

from kromat.qemu import BIOSES, run_many

from dos import test_screen_tools as dosbox  # the DOSBox table and tests

ENTER, LETTER_A = dosbox.ENTER, dosbox.LETTER_A
TEXT_MODE, GRAPHICS_MODE = dosbox.TEXT_MODE, dosbox.GRAPHICS_MODE
INT_PRINT_SCREEN = 0x05

# Is the screen still on while /X waits for its key? AH=12h BL=36h (refresh
# off) is answered with AL=12h by both ROM BIOSes but leaves sequencer
# register 1 bit 5 alone, so /X cannot blank there (DOSBox blanks).
REFRESH_ON_WHILE_BLANKED = {
    "seabios": True,
    "lgpl": True,
}

RUNS = {
    "blank_waiting": dict(cmd="KROMAT /X", stop_at_key_wait=True, before=dosbox.MOVE_CURSOR),
    "picture_waiting": dict(cmd="KROMAT /T", stop_at_key_wait=True),
    "print_screen": dict(cmd="KROMAT /P", redirect=True),
    "baseline": dict(cmd="REM nothing"),
}

_results = {}


def setUpModule():
    keys, runs = [], []
    for bios in BIOSES:
        for name, run in list(dosbox.RUNS.items()) + list(RUNS.items()):
            keys.append((bios, name))
            runs.append(dict(run, bios=bios))
    for key, result in zip(keys, run_many(runs)):
        _results[key] = result


class RomScreenTools:
    BIOS = None
    # Both ROM BIOSes keep 400 scan lines whatever AH=12h BL=30h asks for:
    # the 43-line set-up gives 50 rows of 8 lines there.
    HONOURS_350_LINES = False

    @classmethod
    def setUpClass(cls):
        cls.r = {name: _results[(cls.BIOS, name)] for name in dosbox.RUNS}

    def result(self, name):
        return _results[(self.BIOS, name)]

    def test_blanking_waits_with_the_cursor_home_and_refresh_as_the_bios_leaves_it(self):
        r = self.result("blank_waiting")
        self.assertTrue(r.stopped_at_key_wait)
        self.assertEqual(r.state.mode, TEXT_MODE)
        self.assertEqual(r.state.cursor, (0, 0))
        self.assertEqual(r.state.refresh_on, REFRESH_ON_WHILE_BLANKED[self.BIOS])
        self.assertEqual(r.state.text_lines()[:3], ["one", "two", "three"])

    def test_picture_at_the_key_wait_is_the_models(self):
        r = self.result("picture_waiting")
        self.assertTrue(r.stopped_at_key_wait)
        self.assertEqual(r.state.mode, GRAPHICS_MODE)
        model = dosbox.model_picture()
        expected, got = model.framebuffer(), r.state.framebuffer()
        wrong = [(i % 640, i // 640, got[i], expected[i]) for i in range(640 * 480) if got[i] != expected[i]]
        self.assertEqual(wrong[:20], [], "%d pixels differ (x, y, %s, model)" % (len(wrong), self.BIOS))
        self.assertEqual(got[239 * 640 + 548], 14)  # the circle at 3 o'clock: not an empty screen
        self.assertEqual(r.state.planes, model.planes)
        # The picture asked whether a key was typed ahead, then read one.
        self.assertEqual(r.extra.dos_functions, [0x07, 0x0B, 0x25, 0x35, 0x37, 0x44])

    def test_a_tall_text_screen_comes_back_with_its_font_height_in_the_crtc(self):
        # CRTC register 9 bits 0-4: scan lines a character row, less one.
        for lines, (rows, height) in dosbox.TALL_SCREENS.items():
            with self.subTest(lines=lines):
                self.assertEqual(self.result("picture_on_" + lines).extra.crtc[9] & 0x1F, height - 1)

    def test_print_screen_leaves_int05_to_the_system_bios(self):
        r, baseline = self.result("print_screen"), self.result("baseline")
        self.assertEqual((r.status, r.output), (0, b""))
        self.assertEqual(r.extra.vectors[INT_PRINT_SCREEN], baseline.extra.vectors[INT_PRINT_SCREEN])
        self.assertEqual(r.extra.vector(INT_PRINT_SCREEN)[0], 0xF000)


for _bios in BIOSES:
    _class = "ScreenTools_%s" % _bios
    globals()[_class] = type(_class, (RomScreenTools, dosbox.ScreenToolsInDosbox), {"BIOS": _bios})
del _bios, _class


if __name__ == "__main__":
    unittest.main()
