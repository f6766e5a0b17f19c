"""Hostile input and real DOS behaviour, with the real KROMAT.COM under both
ROM BIOSes: command tails of up to 127 bytes as COMMAND.COM passes them
(DOSBox cuts them at 126), device names given to /L, and Ctrl-C, which our
DOS checks in AH=0Bh and, with BREAK=ON, in every call, as MS-DOS does
(DOSBox never checks).
"""

import struct
import unittest

from kromat.qemu import (BIOSES, CTRL_BREAK, CTRL_C, TERMINATION_CTRL_C, TERMINATION_NORMAL, Step, run_many,
                         run_qemu)
from kromat.expected import FILE_ERROR, VALUE_ERROR

PALETTE_FILE = bytes(range(10, 58))  # 48 components 10..57
ENTER = 0x1C0D
TEXT_MODE, GRAPHICS_MODE = 0x03, 0x12
CURSOR_LINES = ["SETMODE 3", "echo one", "echo two"]

# 41 words "/E" and then "/B64": 127 bytes, no room for a CR (as after
# "KROMAT/E /E ...", where no blank follows the name).
TAIL_41_E_B64 = b"/E " * 41 + b"/B64"
# A blank, 39 words "/E", then "/B 5": the argument is the 41st word.
TAIL_39_E_B_5 = b" " + b"/E " * 39 + b"/B 5"
# The longest tail with the leading blank: the bad value is its last word.
TAIL_127_LAST_WORD = b" " + b"/E " * 40 + b"/B  99"
# A length byte that DOS never writes (FFh): the words end at the CR.
RAW_LONG_LENGTH = (bytes([0xFF]) + b" /B 5\r" + b"/B 99 " * 21)[:128]
assert (len(TAIL_41_E_B64), len(TAIL_127_LAST_WORD), len(RAW_LONG_LENGTH)) == (127, 127, 128)


def kromat(tail, **step):
    return Step("KROMAT", tail, stdout="OUT.TXT", **step)


RUNS = {
    "baseline": dict(steps=[Step("QECHO")]),
    "tail_41_e_b64": dict(steps=[kromat(TAIL_41_E_B64)]),
    "tail_39_e_b_5": dict(steps=[kromat(TAIL_39_E_B_5)]),
    "tail_127_last_word": dict(steps=[kromat(TAIL_127_LAST_WORD)]),
    "tail_length_ff": dict(steps=[Step("KROMAT", raw_tail=RAW_LONG_LENGTH, stdout="OUT.TXT")]),
    # A read of CON with no key left ends the run, so a program that reads
    # CON cannot hang the test.
    "load_nul": dict(steps=[kromat(" /L NUL")], stop_at_key_wait=True),
    "load_con": dict(steps=[kromat(" /L CON")], stop_at_key_wait=True),
    "load_prn": dict(steps=[kromat(" /L prn")], stop_at_key_wait=True),
    "load_file": dict(steps=[kromat(" /L PAL.DAT")], files={"PAL.DAT": PALETTE_FILE}),
    # Ctrl-C typed ahead: the picture drops a key typed ahead after it has
    # drawn, asking DOS with AH=0Bh, which finds the Ctrl-C.
    "picture_ctrl_c": dict(steps=[kromat(" /T /B 5")], keys=(CTRL_C,)),
    "picture_ctrl_c_break_on": dict(steps=[kromat(" /T /B 5")], type_at=((0x0B, 1), (CTRL_C,)), break_on=True),
    # With BREAK=ON a Ctrl-C typed ahead ends KROMAT at its first DOS call.
    "picture_ctrl_c_break_on_ahead": dict(steps=[kromat(" /T /B 5")], keys=(CTRL_C,), break_on=True),
    # The key comes while the screen is blanked (typed ahead, a Ctrl-C would
    # be taken by DOS at the console output of the echo lines before).
    "blank_enter": dict(steps=[Step.line(l) for l in CURSOR_LINES] + [kromat(" /X /B 3")], later_keys=(ENTER,)),
    "blank_ctrl_c": dict(steps=[Step.line(l) for l in CURSOR_LINES] + [kromat(" /X /B 3")], later_keys=(CTRL_C,)),
    "blank_ctrl_break": dict(steps=[Step.line(l) for l in CURSOR_LINES] + [kromat(" /X /B 3")],
                             later_keys=(CTRL_BREAK,)),
}


_results = {}


def setUpModule():
    keys, runs = [], []
    for bios in BIOSES:
        for name, run in RUNS.items():
            keys.append((bios, name))
            # Not strict: a run that stops early fails its own test, not all.
            runs.append(dict(run, bios=bios, redirect_name="OUT.TXT", strict=False, watchdog_seconds=5))
    for key, result in zip(keys, run_many(runs)):
        _results[key] = result


def colour_state(state):
    return (state.dac, state.palette, state.overscan)


def buffered_keys(state):
    head, tail = struct.unpack_from("<HH", state.bda, 0x1A)
    keys = []
    while head != tail:
        keys.append(struct.unpack_from("<H", state.bda, head)[0])
        head = head + 2 if head + 2 < 0x3E else 0x1E
    return keys


class HostileCase(unittest.TestCase):
    def each(self, name):
        for bios in BIOSES:
            self.assertEqual(_results[(bios, name)].failures, [], "%s on %s" % (name, bios))
        return [(bios, _results[(bios, name)]) for bios in BIOSES]

    def assertUnchangedError(self, name, output):
        for bios, r in self.each(name):
            with self.subTest(bios=bios, run=name):
                self.assertIsNone(r.stop)
                self.assertEqual((r.status, r.output), (1, output))
                self.assertEqual(colour_state(r.state), colour_state(_results[(bios, "baseline")].state))


class LongTails(HostileCase):
    def test_every_word_of_a_127_byte_tail_counts(self):
        self.assertUnchangedError("tail_41_e_b64", VALUE_ERROR)

    def test_the_41st_word_is_an_argument(self):
        for bios, r in self.each("tail_39_e_b_5"):
            with self.subTest(bios=bios):
                self.assertIsNone(r.stop)
                self.assertEqual((r.status, r.output), (0, b""))
                self.assertEqual(r.state.overscan, 5)

    def test_longest_tail_with_the_error_in_its_last_word(self):
        self.assertUnchangedError("tail_127_last_word", VALUE_ERROR)

    def test_length_byte_above_127_ends_at_the_cr(self):
        for bios, r in self.each("tail_length_ff"):
            with self.subTest(bios=bios):
                self.assertEqual((r.status, r.output), (0, b""))
                self.assertEqual(r.state.overscan, 5)


class DevicesForL(HostileCase):
    def test_devices_are_not_palette_files(self):
        for name in ("load_nul", "load_con", "load_prn"):
            self.assertUnchangedError(name, FILE_ERROR)

    def test_a_real_file_still_loads(self):
        for bios, r in self.each("load_file"):
            with self.subTest(bios=bios):
                self.assertEqual((r.status, r.output), (0, b""))
                self.assertEqual(r.state.dac[7], (31, 32, 33))  # colour 7, the eighth triple
                self.assertEqual(r.state.dac[63], (55, 56, 57))  # colour 15, the last


class CtrlC(HostileCase):
    def assertEndedByCtrlC(self, name):
        for bios, r in self.each(name):
            with self.subTest(bios=bios, run=name):
                self.assertIsNone(r.stop)
                end = r.main_exit
                # As DOS ends a program for Ctrl-C: errorlevel 0, "^C" on the console.
                self.assertEqual((end.code, end.type), (0, TERMINATION_CTRL_C))
                self.assertIn(b"^C\r\n", r.console)
                # Back in the mode found before, and DOS's own INT 23h in place.
                self.assertEqual(r.state.mode, TEXT_MODE)
                self.assertIsNone(r.state.planes)
                self.assertEqual(end.int23_at_end, end.int23_at_start)
                self.assertEqual(r.state.overscan, 0)  # the /B after /T never ran

    def test_ctrl_c_during_the_picture(self):
        self.assertEndedByCtrlC("picture_ctrl_c")

    def test_ctrl_c_during_the_picture_with_break_on(self):
        self.assertEndedByCtrlC("picture_ctrl_c_break_on")

    def test_break_on_ends_the_program_at_its_first_call(self):
        self.assertEndedByCtrlC("picture_ctrl_c_break_on_ahead")
        for bios, r in self.each("picture_ctrl_c_break_on_ahead"):
            with self.subTest(bios=bios):
                self.assertEqual(len(r.extra.dos_functions), 1)  # the first call was the last

    def test_blanking_ends_on_ctrl_c_and_ctrl_break(self):
        for name in ("blank_ctrl_c", "blank_ctrl_break"):
            for bios, r in self.each(name):
                with self.subTest(bios=bios, run=name):
                    normal = _results[(bios, "blank_enter")]
                    self.assertIsNone(r.stop)
                    end = r.main_exit
                    self.assertEqual((end.code, end.type), (0, TERMINATION_NORMAL))
                    self.assertEqual(buffered_keys(r.state), [])
                    self.assertEqual(r.state.cursor, normal.state.cursor)
                    self.assertNotEqual(r.state.cursor, (0, 0))
                    self.assertEqual(r.state.sequencer_clocking, normal.state.sequencer_clocking)
                    self.assertTrue(r.state.refresh_on)
                    self.assertEqual(r.state.overscan, 3)
                    self.assertEqual(end.int23_at_end, end.int23_at_start)
                    self.assertEqual(r.console, b"one\r\ntwo\r\n")  # no "^C": DOS never saw the key




if __name__ == "__main__":
    unittest.main()
