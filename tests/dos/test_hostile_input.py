"""The real KROMAT.COM in DOSBox under input a careful, hostile user tries:
the longest command line DOSBox passes with the error in its last word,
device names where /L wants a file, and the adapter refusal on CGA and
Hercules machines whose BIOS keeps no rows field."""

import unittest

from kromat.dosbox import run_many
from kromat.state import State
from kromat.expected import FILE_ERROR, VALUE_ERROR

NEEDS_VGA = "Dieses Programm ben\u00f6tigt eine VGA Karte!"

# DOSBox passes 126 bytes of tail: the blank behind KROMAT, 40 times "/E "
# and "/B 64". Only a splitter that keeps every word reaches the 64.
LONGEST_TAIL = " " + "/E " * 40 + "/B 64"
PROBE_BEFORE = ["PROBE", "REN STATE.BIN BEFORE.BIN"]
# One disk file beside the devices: the first entry red, the rest black.
RED_FIRST = bytes([63, 0, 0]) + bytes(45)

RUNS = {
    "longest_tail": dict(cmd="KROMAT" + LONGEST_TAIL, redirect=True),
    "long_tail_last_option": dict(cmd="KROMAT" + " /E" * 39 + " /B 5", redirect=True),
    "nul": dict(cmd="KROMAT /L NUL /B 5", redirect=True, before=PROBE_BEFORE),
    "con": dict(cmd="KROMAT /L CON /B 5", redirect=True, keys=(0x1E61, 0x1F73, 0x2064), before=PROBE_BEFORE),
    "prn": dict(cmd="KROMAT /L PRN", redirect=True, before=PROBE_BEFORE),
    "nul_with_path": dict(cmd="KROMAT /L C:\\NUL.PAL", redirect=True, before=PROBE_BEFORE),
    "file": dict(cmd="KROMAT /L RED.PAL", redirect=True, files={"RED.PAL": RED_FIRST}),
    # The rows field cleared, as an IBM CGA or MDA BIOS leaves it.
    "cga": dict(cmd="KROMAT /G", machine="cga", before=["SETMODE 3", "echo one", "BDA 84 0"]),
    "hercules": dict(cmd="KROMAT /G", machine="hercules", before=["SETMODE 7", "echo one", "BDA 84 0"]),
}


class HostileInputInDosbox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        names = list(RUNS)
        cls.r = dict(zip(names, run_many([RUNS[name] for name in names])))

    def test_every_word_of_the_longest_tail_counts(self):
        self.assertEqual(len(LONGEST_TAIL), 126)
        r = self.r["longest_tail"]
        self.assertEqual((r.status, r.output), (1, VALUE_ERROR))
        r = self.r["long_tail_last_option"]
        self.assertEqual((r.status, r.output), (0, b""))
        self.assertEqual(r.state.overscan, 5)

    def test_a_device_is_no_palette_file(self):
        for name in ("nul", "con", "prn", "nul_with_path"):
            with self.subTest(RUNS[name]["cmd"]):
                r = self.r[name]
                self.assertEqual((r.status, r.output), (1, FILE_ERROR))
                before = State(r.files["BEFORE.BIN"])
                self.assertEqual(r.state.dac, before.dac)
                self.assertEqual(r.state.overscan, before.overscan)
        # CON took none of the keys waiting for it.
        bda = self.r["con"].state.bda
        self.assertEqual(bda[0x1C] - bda[0x1A], 6)

    def test_a_disk_file_still_loads(self):
        r = self.r["file"]
        self.assertEqual((r.status, r.output), (0, b""))
        self.assertEqual(r.state.dac[0], (63, 0, 0))
        self.assertEqual(r.state.dac[63], (0, 0, 0))

    def test_the_refusal_stays_on_screen_without_a_rows_field(self):
        for name, mode in (("cga", 0x03), ("hercules", 0x07)):
            with self.subTest(name):
                r = self.r[name]
                self.assertEqual(r.status, 1)
                self.assertEqual(r.state.mode, mode)
                self.assertEqual(r.state.bda[0x84], 0)
                lines = r.state.text_lines()
                row = lines.index("one")
                self.assertEqual(lines[row + 2], NEEDS_VGA)
                self.assertEqual(r.state.cursor, (0, row + 3))


if __name__ == "__main__":
    unittest.main()
