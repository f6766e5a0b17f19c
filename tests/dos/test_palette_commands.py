"""The palette and attribute commands of the real KROMAT.COM in DOSBox: exit
status, the bytes written to a redirected standard output, and the adapter
state that PROBE.COM reads back afterwards.

All runs go to DOSBox at once in setUpClass; each test then looks at its own
results. The last test class runs one table of command lines both here and
on the host model (kromat-sim --dump) and compares the colour state.
"""

import subprocess
import tempfile
import unittest
from pathlib import Path

from kromat.build import build_dir
from kromat.dosbox import run_many
from kromat.expected import (DEFAULT_PALETTE, FILE_ERROR, NUMBER_ERROR, TEXT_COLOUR_GREYS, TEXT_COLOUR_REGISTERS,
                             VALUE_ERROR, default_dac, grey)
from kromat.state import State

DATA = Path(__file__).resolve().parent.parent / "data"
PALETTE_FILES = ["pal_def.dat", "pal_rnbw.dat", "pal_long.dat", "pal_shrt.dat", "pal_none.dat", "pal_one.dat", "pal_47.dat"]
FILES = {name.upper(): (DATA / name).read_bytes() for name in PALETTE_FILES}


BLINK_BIT = 0x20       # 40:65h
NO_LOADING_BIT = 0x08  # 40:89h


def colour_state(state):
    """What the commands can change, as one comparable value."""
    return dict(dac=state.dac, palette=state.palette, overscan=state.overscan,
                blink=state.bda[0x65] & BLINK_BIT, no_loading=state.bda[0x89] & NO_LOADING_BIT)


# name: run_dos arguments. Every run has the palette files beside it.
RUNS = {
    "baseline": dict(cmd="REM nothing"),
    "set_6": dict(cmd="KROMAT /S 6:63:0:0"),
    "set_separators": dict(cmd="KROMAT /S 1,2;3+4"),
    "set_one_word": dict(cmd="KROMAT /S1/2/3/4"),
    "set_high": dict(cmd="KROMAT /S 17:1:2:3 /S 255:7:8:9 /S 16:10:10:10"),
    "set_256": dict(cmd="KROMAT /S 256:0:0:0", redirect=True),
    "set_64": dict(cmd="KROMAT /S 1:64:0:0", redirect=True),
    "set_short": dict(cmd="KROMAT /S 3:1:2", redirect=True),
    "set_wrapping": dict(cmd="KROMAT /S 65536:1:2:3", redirect=True),
    "set_then_error": dict(cmd="KROMAT /S 1:2:3:4 /B 64 /S 2:5:5:5", redirect=True),
    "border_63": dict(cmd="KROMAT /B 63"),
    "border_010": dict(cmd="KROMAT /B 010"),
    "border_64": dict(cmd="KROMAT /B 64", redirect=True),
    "border_minus": dict(cmd="KROMAT /B -1", redirect=True),
    "border_wrapping": dict(cmd="KROMAT /B 65541", redirect=True),
    "blink_0": dict(cmd="KROMAT /C 0"),
    "blink_1": dict(cmd="KROMAT /C 1", before=("KROMAT /C 0",)),
    "blink_7": dict(cmd="KROMAT /C 7", before=("KROMAT /C 0",)),
    "disable": dict(cmd="KROMAT /D", redirect=True),
    "disable_mode_set": dict(cmd="KROMAT /D", before=("KROMAT /S 6:63:0:0", "PALREG 6 3F", "KROMAT /B 5"),
                             after=("SETMODE 3",)),
    "enable_mode_set": dict(cmd="KROMAT /E", before=("KROMAT /S 6:63:0:0", "PALREG 6 3F", "KROMAT /D"),
                            after=("SETMODE 3",), redirect=True),
    "grey": dict(cmd="KROMAT /G", before=("KROMAT /S 255:10:20:30", "KROMAT /S 100:63:0:9"), redirect=True),
    "restore": dict(cmd="KROMAT /S 6:63:0:0 /R", before=("PALREG 6 3F", "PALREG F 1", "KROMAT /B 5",
                                                         "KROMAT /S 100:1:2:3", "KROMAT /D")),
    "print_screen": dict(cmd="KROMAT /P", redirect=True),
    "load_48": dict(cmd="KROMAT /L PAL_RNBW.DAT", redirect=True),
    "load_long": dict(cmd="KROMAT /L PAL_LONG.DAT"),
    "load_short": dict(cmd="KROMAT /L PAL_SHRT.DAT"),
    "load_empty": dict(cmd="KROMAT /L PAL_NONE.DAT", before=("KROMAT /S 3:9:9:9",)),
    "load_one_byte": dict(cmd="KROMAT /L PAL_ONE.DAT"),
    "load_47": dict(cmd="KROMAT /L PAL_47.DAT"),
    "load_missing": dict(cmd="KROMAT /L NO_SUCH.DAT", redirect=True),
}

# Command lines run both in DOSBox and on the model.
MODEL_LINES = [
    "/S 6:63:0:0",
    "/S 1,2;3+4 /S 200:4:5:6",
    "/S 16:10:10:10",
    "/B 33",
    "/C 0",
    "/D",
    "/D /E",
    "/G",
    "/S 255:10:20:30 /S 6:63:63:63 /G",
    "/S 6:63:0:0 /S 99:1:1:1 /B 7 /R",
    "/P",
    "/L PAL_RNBW.DAT",
    "/L PAL_LONG.DAT",
    "/L PAL_SHRT.DAT",
    "/L PAL_NONE.DAT",
    "/S 3:9:9:9 /L PAL_NONE.DAT",
    "/L PAL_ONE.DAT",
    "/L PAL_47.DAT",
    "/L NO_SUCH.DAT",
    "/S 1:2:3:4 /B 64",
    "/S 300:99:0:0",
    "/B x",
]

_results = {}


def setUpModule():
    names = list(RUNS) + ["model:" + line for line in MODEL_LINES]
    runs = [dict(RUNS[n], files=FILES) for n in RUNS]
    runs += [dict(cmd="KROMAT " + line, files=FILES, redirect=True) for line in MODEL_LINES]
    for name, result in zip(names, run_many(runs)):
        _results[name] = result


class DosboxCase(unittest.TestCase):
    def result(self, name):
        return _results[name]

    def assertChanged(self, name, status=0, output=None, **changes):
        """The run ended with `status` (and `output`), and its colour state is
        the baseline's with `changes`: dac={register: rgb}, other keys as
        colour_state has them."""
        r = self.result(name)
        self.assertEqual(r.status, status)
        if output is not None:
            self.assertEqual(r.output, output)
        want = colour_state(self.result("baseline").state)
        want["dac"] = list(want["dac"])
        for reg, rgb in changes.pop("dac", {}).items():
            want["dac"][reg] = rgb
        if "palette_changes" in changes:
            want["palette"] = list(want["palette"])
            for reg, value in changes.pop("palette_changes").items():
                want["palette"][reg] = value
        want.update(changes)
        got = colour_state(r.state)
        for key in want:
            self.assertEqual(got[key], want[key], key)


class Baseline(DosboxCase):
    def test_dosbox_starts_with_the_default_colours(self):
        s = self.result("baseline").state
        self.assertEqual(s.dac[:64], [default_dac(i) for i in range(64)])
        self.assertEqual(s.dac[64:], [(0, 0, 0)] * 192)
        self.assertEqual(s.palette, DEFAULT_PALETTE)
        self.assertEqual(s.overscan, 0)


class SetColour(DosboxCase):
    def test_colour_6_is_dac_register_20(self):
        self.assertChanged("set_6", dac={20: (63, 0, 0)})

    def test_separators(self):
        self.assertChanged("set_separators", dac={1: (2, 3, 4)})
        self.assertChanged("set_one_word", dac={1: (2, 3, 4)})

    def test_numbers_above_the_table_and_16(self):
        self.assertChanged("set_high", dac={17: (1, 2, 3), 255: (7, 8, 9), 0: (10, 10, 10)})

    def test_refused_numbers_change_nothing(self):
        self.assertChanged("set_256", status=1, output=NUMBER_ERROR)
        self.assertChanged("set_wrapping", status=1, output=NUMBER_ERROR)
        self.assertChanged("set_64", status=1, output=VALUE_ERROR)
        self.assertChanged("set_short", status=1, output=VALUE_ERROR)

    def test_error_keeps_what_came_before_and_stops(self):
        self.assertChanged("set_then_error", status=1, output=VALUE_ERROR, dac={1: (2, 3, 4)})


class BorderAndBlink(DosboxCase):
    def test_border(self):
        self.assertChanged("border_63", overscan=63)
        self.assertChanged("border_010", overscan=10)

    def test_refused_border_changes_nothing(self):
        for name in ("border_64", "border_minus", "border_wrapping"):
            with self.subTest(name):
                self.assertChanged(name, status=1, output=VALUE_ERROR)

    def test_blink_bit_of_the_mode_select_byte(self):
        self.assertChanged("blink_0", blink=0)
        self.assertChanged("blink_1", blink=BLINK_BIT)
        self.assertChanged("blink_7", blink=BLINK_BIT)


class LoadingGreyRestore(DosboxCase):
    def test_disable_prints_ok_with_lf_cr(self):
        self.assertChanged("disable", output=b"ok\r\n\r", no_loading=NO_LOADING_BIT)

    # DOSBox 0.74 keeps DAC, palette registers and border over a mode set
    # while loading is off (the VGA BIOS behaviour).
    def test_disabled_loading_survives_a_mode_set(self):
        self.assertChanged("disable_mode_set", dac={20: (63, 0, 0)}, palette_changes={6: 0x3F}, overscan=5,
                           no_loading=NO_LOADING_BIT)

    def test_enabled_loading_reloads_on_a_mode_set(self):
        self.assertChanged("enable_mode_set", output=b"")

    def test_grey_turns_0_to_254_grey_and_leaves_255(self):
        r = self.result("grey")
        self.assertEqual((r.status, r.output), (0, b""))
        before = list(self.result("baseline").state.dac)
        before[100] = (63, 0, 9)
        want = [(grey(c),) * 3 for c in before[:255]] + [(10, 20, 30)]
        self.assertEqual(r.state.dac, want)
        self.assertEqual([r.state.dac[i][0] for i in TEXT_COLOUR_REGISTERS], TEXT_COLOUR_GREYS)

    def test_restore(self):
        # Loading on again, DAC 0..63 and the palette registers at their
        # defaults, the border 0; DAC 100 keeps what /S gave it.
        self.assertChanged("restore", dac={100: (1, 2, 3)})
        self.assertEqual(self.result("restore").state.dac[20], (42, 21, 0))

    def test_print_screen_prints_and_changes_nothing(self):
        self.assertChanged("print_screen", output=b"")


class LoadPalette(DosboxCase):
    def text_colours(self, colours):
        return {reg: tuple(c) for reg, c in zip(TEXT_COLOUR_REGISTERS, colours)}

    def test_48_bytes(self):
        # Byte k is 5k+3; the DAC keeps its low six bits.
        data = FILES["PAL_RNBW.DAT"]
        self.assertEqual(len(data), 48)
        colours = [[(5 * (3 * i + j) + 3) & 0x3F for j in range(3)] for i in range(16)]
        self.assertChanged("load_48", output=b"", dac=self.text_colours(colours))

    def test_longer_file_only_the_first_48_bytes(self):
        colours = [[10 + 3 * i + j for j in range(3)] for i in range(16)]
        self.assertChanged("load_long", dac=self.text_colours(colours))

    def test_short_file_repeats_the_last_components(self):
        colours = [(10, 20, 30), (40, 50, 60)] + [(5, 50, 60)] * 14
        self.assertChanged("load_short", dac=self.text_colours(colours))

    def test_empty_file_changes_nothing(self):
        # Only what the /S before it set: the empty file gives no colour at all.
        self.assertChanged("load_empty", dac={3: (9, 9, 9)})

    def test_one_byte_and_47_bytes(self):
        # One byte: red 42 everywhere, green and blue never read (0). 47 bytes
        # of 7k+1 mod 64: colour 15 repeats colour 14's blue.
        self.assertChanged("load_one_byte", dac=self.text_colours([(42, 0, 0)] * 16))
        colours = [[(7 * (3 * i + j) + 1) % 64 for j in range(3)] for i in range(16)]
        colours[15][2] = colours[14][2]
        self.assertChanged("load_47", dac=self.text_colours(colours))

    def test_missing_file(self):
        self.assertChanged("load_missing", status=1, output=FILE_ERROR)


class ModelAgreesWithDosbox(DosboxCase):
    """One table of command lines, the model's colour state against DOSBox's."""

    def model_run(self, line, directory):
        tool = build_dir() / "kromat-sim"
        if not tool.exists():
            self.skipTest("kromat-sim not built in %s" % build_dir())
        done = subprocess.run([str(tool), "--redirect", "--dump", "STATE.BIN", "--"] + line.split(),
                              cwd=directory, capture_output=True, timeout=60)
        return done.returncode, State((Path(directory) / "STATE.BIN").read_bytes())

    def test_table(self):
        with tempfile.TemporaryDirectory(prefix="kromat-model-") as directory:
            for name, data in FILES.items():
                (Path(directory) / name).write_bytes(data)
            for line in MODEL_LINES:
                with self.subTest(line):
                    status, model = self.model_run(line, directory)
                    dosbox = self.result("model:" + line)
                    self.assertEqual(status, dosbox.status)
                    self.assertEqual(colour_state(model), colour_state(dosbox.state))


if __name__ == "__main__":
    unittest.main()
