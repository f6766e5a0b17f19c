"""The real KROMAT.COM on DOSBox-X's MCGA (machine=mcga, AX=1A00h BL=0Ch),
with the adapter state that PROBE.COM reads back afterwards.

An MCGA has no attribute palette registers: text colour n shows DAC
register n. So /S n and /L set DAC registers 0..15 themselves, /R loads the
MCGA's own text colours into DAC 0..15, and a command whose BIOS request
the MCGA lacks changes nothing. DOSBox-X's MCGA BIOS serves none of 1001h
(/B), 1003h (/C), 101Bh (/G) or AH=12h (/D, /E, /P, /X); IBM's documents
give a real MCGA 1003h, 101Bh and 12h/20h-31h, which the model's MCGA has.

The CPU is a 386 (core=normal) while KROMAT.COM and the test programs are
386 code; MCGA_CPU becomes "8086" once they run on one.
"""

import subprocess
import tempfile
import unittest
from pathlib import Path

from kromat.build import build_dir
from kromat.dosbox_x import run_many_x
from kromat.expected import MCGA_TEXT_COLOURS, VALUE_ERROR
from kromat.state import State

MCGA_CPU = "386"

DATA = Path(__file__).resolve().parent.parent / "data"
FILES = {"PAL_RNBW.DAT": (DATA / "pal_rnbw.dat").read_bytes()}
RAINBOW = [tuple(b & 0x3F for b in FILES["PAL_RNBW.DAT"][3 * i:3 * i + 3]) for i in range(16)]

ENTER = 0x1C0D
TEXT_MODE = 0x03


def colours(state):
    """What the commands can change on an MCGA."""
    return dict(dac=list(state.dac), mode_select=state.bda[0x65], video_flags=state.bda[0x89], mode=state.mode)


# name: the command line, its run_dosx arguments, and the DAC registers it
# changes from the baseline ({register: rgb}).
CASES = {
    "set_6": ("KROMAT /S 6:63:0:0", {}, {6: (63, 0, 0)}),
    "set_15_and_16": ("KROMAT /S 15:1:2:3 /S 16:4:5:6", {}, {15: (1, 2, 3), 16: (4, 5, 6)}),
    "load": ("KROMAT /L PAL_RNBW.DAT", {}, dict(enumerate(RAINBOW))),
    # DAC 0..15 back to the MCGA's text colours; 20 is no text colour here.
    "restore": ("KROMAT /S 6:63:0:0 /S 20:1:2:3 /L PAL_RNBW.DAT /R", {}, {20: (1, 2, 3)}),
    "bad_value": ("KROMAT /S 6:64:0:0", {"redirect": True}, {}),
    # Requests the MCGA's BIOS does not serve here: nothing changes.
    "border": ("KROMAT /B 9", {}, {}),
    "blink": ("KROMAT /C 0", {}, {}),
    "grey": ("KROMAT /G", {}, {}),
    "loading": ("KROMAT /D /E", {"redirect": True}, {}),
    "print_screen": ("KROMAT /P", {}, {}),
    "blanking": ("KROMAT /X", {"keys": [ENTER]}, {}),
    # No test picture on an MCGA: no mode set, no key wait.
    "picture": ("KROMAT /T /S 1:2:3:4", {}, {1: (2, 3, 4)}),
}
STATUS = {"bad_value": 1}
# Lines whose requests both MCGA BIOSes serve alike, run on the model too:
# the DAC registers the model's MCGA loads at a text mode set (0..31) must
# agree with DOSBox-X's.
MODEL_LINES = ["set_6", "set_15_and_16", "load", "restore", "bad_value", "border"]
MODEL_REGISTERS = 32
OUTPUT = {"bad_value": VALUE_ERROR, "loading": b"ok\r\n\r"}


class Mcga(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        runs = {"baseline": dict(cmd="REM nothing")}
        runs.update({name: dict(args, cmd=cmd) for name, (cmd, args, _) in CASES.items()})
        runs = {name: dict(run, machine="mcga", cputype=MCGA_CPU, files=FILES) for name, run in runs.items()}
        cls.results = dict(zip(runs, run_many_x(list(runs.values()))))

    def test_it_is_an_mcga_with_its_text_colours(self):
        s = self.results["baseline"].state
        self.assertEqual(s.mode, TEXT_MODE)
        self.assertEqual(s.dac[:16], MCGA_TEXT_COLOURS)

    def test_each_line_changes_only_its_registers(self):
        base = colours(self.results["baseline"].state)
        for name, (_, _, dac) in CASES.items():
            with self.subTest(name):
                r = self.results[name]
                self.assertEqual(r.status, STATUS.get(name, 0))
                if name in OUTPUT:
                    self.assertEqual(r.output, OUTPUT[name])
                want = dict(base, dac=list(base["dac"]))
                for reg, rgb in dac.items():
                    want["dac"][reg] = rgb
                got = colours(r.state)
                for key in want:
                    self.assertEqual(got[key], want[key], key)

    def test_the_model_agrees(self):
        tool = build_dir() / "kromat-sim"
        if not tool.exists():
            self.skipTest("kromat-sim not built in %s" % build_dir())
        with tempfile.TemporaryDirectory(prefix="kromat-model-") as directory:
            for name, data in FILES.items():
                (Path(directory) / name).write_bytes(data)
            for name in ["baseline"] + MODEL_LINES:
                with self.subTest(name):
                    words = CASES[name][0].split()[1:] if name != "baseline" else []
                    done = subprocess.run([str(tool), "--adapter", "mcga", "--redirect", "--dump", "STATE.BIN", "--"]
                                          + words, cwd=directory, capture_output=True, timeout=60)
                    model = State((Path(directory) / "STATE.BIN").read_bytes())
                    dosbox = self.results[name]
                    if words:
                        self.assertEqual(done.returncode, dosbox.status)
                    self.assertEqual(model.dac[:MODEL_REGISTERS], dosbox.state.dac[:MODEL_REGISTERS])


if __name__ == "__main__":
    unittest.main()
