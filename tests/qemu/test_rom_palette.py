"""The palette and attribute commands of the real KROMAT.COM under both ROM
video BIOSes (SeaVGABIOS and the LGPL VGABIOS, in qemu).

The command lines are the DOSBox tests' own tables (tests/dos/
test_palette_commands.py: RUNS and MODEL_LINES), and so are the checks:
each DOSBox test class runs again here once per BIOS. Where a ROM BIOS does
something else than DOSBox, the test is replaced below by one that says what
that BIOS does, as measured. The model comparison covers every MODEL_LINES
line on each BIOS; where a BIOS differs from the model, EXPECTED_DIFFERENCES
says so, per BIOS and field, with the reason.
"""

import random
import subprocess
import tempfile
import unittest
from pathlib import Path

from kromat.build import build_dir
from kromat.qemu import BIOSES, run_many

from dos import test_palette_commands as dosbox  # the DOSBox tables and tests
from kromat.state import State

FILES = dosbox.FILES
colour_state = dosbox.colour_state
BLINK_BIT, NO_LOADING_BIT = dosbox.BLINK_BIT, dosbox.NO_LOADING_BIT
SEABIOS_VIDEO_FLAGS = 0x87        # where SeaVGABIOS keeps the "no palette loading" bit 3
ATTRIBUTE_MODE_CONTROL = 0x10
ATTRIBUTE_BLINK_ENABLE = 0x08     # bit 3 of attribute register 10h: blinking, not bright backgrounds

# What KROMAT writes into the redirected output for each MODEL_LINES line,
# written out by hand (the model prints its text converted, not the bytes).
MODEL_LINE_OUTPUT = {
    "/D": b"ok\r\n\r",
    "/D /E": b"ok\r\n\r",
    "/L NO_SUCH.DAT": dosbox.FILE_ERROR,
    "/S 1:2:3:4 /B 64": dosbox.VALUE_ERROR,
    "/S 300:99:0:0": dosbox.NUMBER_ERROR,
    "/B x": dosbox.VALUE_ERROR,
}


def rainbow_dac(model_dac):
    """PAL_RNBW.DAT's bytes (5k+3, up to 238) in the text colours' DAC
    registers with all their bits: qemu's DAC keeps 8 bits a component."""
    dac = list(model_dac)
    data = FILES["PAL_RNBW.DAT"]
    for i, register in enumerate(dosbox.TEXT_COLOUR_REGISTERS):
        dac[register] = tuple(data[3 * i:3 * i + 3])
    return dac


ALL_LINES = None
BLINK_REASON = ("the mode set leaves 40:65h at 00h and AX=1003h switches attribute register 10h bit 3 "
                "without touching 40:65h, so bit 5 there is 0 after every line (the model keeps bit 5 "
                "of 29h, as DOSBox does)")
DAC_REASON = ("AX=1012h passes components through unchanged and qemu's DAC keeps all 8 bits (a real VGA "
              "keeps 6, and so do DOSBox and the model)")
# bios: [(field, lines, value on that BIOS from the model's value, reason)];
# lines ALL_LINES means every line (the entry must show on one at least).
EXPECTED_DIFFERENCES = {
    "seabios": [
        ("blink", ALL_LINES, lambda model: 0, BLINK_REASON),
        ("no_loading", ("/D",), lambda model: 0,
         "SeaVGABIOS keeps AH=12h BL=31h in bit 3 of 40:87h, not of 40:89h"),
        ("dac", ("/L PAL_RNBW.DAT",), rainbow_dac, DAC_REASON),
    ],
    "lgpl": [
        ("blink", ALL_LINES, lambda model: 0, BLINK_REASON),
        ("dac", ("/L PAL_RNBW.DAT",), rainbow_dac, DAC_REASON),
    ],
}

def grey_lines(count=16, per_line=7, seed=7):
    """Command lines that set DAC registers 64..254 to fixed pseudo-random
    colours and then grey them: [(line, [(register, rgb)])]. The seed gives
    colours where rounding 0.30 R + 0.59 G + 0.11 B differs from the
    integer weights, so the test tells the two apart."""
    generator = random.Random(seed)
    lines = []
    for _ in range(count):
        registers = generator.sample(range(64, 255), per_line)
        colours = [tuple(generator.randrange(64) for _ in range(3)) for _ in registers]
        words = " ".join("/S %d:%d:%d:%d" % (reg, *rgb) for reg, rgb in zip(registers, colours))
        lines.append(("KROMAT " + words + " /G", list(zip(registers, colours))))
    return lines


GREY_LINES = grey_lines()

# The switch character as DOS reports it (AX=3700h): '-' here.
SWITCH_RUNS = {
    "minus": dict(cmd="KROMAT -S 6:63:0:0 -b 4", switch_char="-", redirect=True),
    # The first word does not begin with '-': no option at all, status 0.
    "minus_given_slash": dict(cmd="KROMAT /S 6:63:0:0", switch_char="-", redirect=True),
}

_results = {}


def setUpModule():
    keys, runs = [], []
    for bios in BIOSES:
        for name, run in dosbox.RUNS.items():
            keys.append((bios, name))
            runs.append(dict(run, files=FILES, bios=bios))
        for line in dosbox.MODEL_LINES:
            keys.append((bios, "model:" + line))
            runs.append(dict(cmd="KROMAT " + line, files=FILES, redirect=True, bios=bios))
        for name, run in SWITCH_RUNS.items():
            keys.append((bios, "switch:" + name))
            runs.append(dict(run, bios=bios))
        for index, (line, _) in enumerate(GREY_LINES):
            keys.append((bios, "grey:%d" % index))
            runs.append(dict(cmd=line, bios=bios))
    for key, result in zip(keys, run_many(runs)):
        _results[key] = result


class RomBiosCase:
    """Mixed in front of a DOSBox test class: its results come from one ROM BIOS."""
    BIOS = None

    def result(self, name):
        return _results[(self.BIOS, name)]


class BlinkOnRomBios:
    def test_blink_bit_of_the_mode_select_byte(self):
        # AX=1003h works on the attribute controller; 40:65h stays as the
        # baseline has it (see BLINK_REASON).
        for name, blinking in (("blink_0", False), ("blink_1", True), ("blink_7", True)):
            with self.subTest(name):
                r = self.result(name)
                self.assertChanged(name)
                self.assertEqual(r.state.bda[0x65], 0x00)
                mode_control = r.extra.attribute[ATTRIBUTE_MODE_CONTROL]
                self.assertEqual(bool(mode_control & ATTRIBUTE_BLINK_ENABLE), blinking)


class LoadingOnSeaBios:
    def test_disable_prints_ok_with_lf_cr(self):
        self.assertChanged("disable", output=b"ok\r\n\r")
        self.assertEqual(self.result("disable").state.bda[SEABIOS_VIDEO_FLAGS] & NO_LOADING_BIT, NO_LOADING_BIT)

    # SeaVGABIOS's next mode set reloads DAC, palette registers and border
    # and clears the flag again.
    def test_disabled_loading_survives_a_mode_set(self):
        self.assertChanged("disable_mode_set")
        self.assertEqual(self.result("disable_mode_set").state.bda[SEABIOS_VIDEO_FLAGS] & NO_LOADING_BIT, 0)


class LoadingOnLgplBios:
    # The LGPL VGABIOS keeps the DAC over the mode set but reloads the
    # palette registers and the border.
    def test_disabled_loading_survives_a_mode_set(self):
        self.assertChanged("disable_mode_set", dac={20: (63, 0, 0)}, no_loading=NO_LOADING_BIT)


class EightBitDac:
    def test_48_bytes(self):
        r = self.result("load_48")
        self.assertEqual((r.status, r.output), (0, b""))
        baseline = self.result("baseline").state.dac
        self.assertEqual(r.state.dac, rainbow_dac(baseline))


class ModelAgreement:
    """MODEL_LINES on this BIOS against the model, with the expected differences."""

    def test_table(self):
        tool = build_dir() / "kromat-sim"
        self.assertTrue(tool.exists(), "kromat-sim not built in %s" % build_dir())
        shown = set()
        with tempfile.TemporaryDirectory(prefix="kromat-model-") as directory:
            for name, data in FILES.items():
                (Path(directory) / name).write_bytes(data)
            for line in dosbox.MODEL_LINES:
                with self.subTest(line):
                    done = subprocess.run([str(tool), "--redirect", "--dump", "STATE.BIN", "--"] + line.split(),
                                          cwd=directory, capture_output=True, timeout=60)
                    model = colour_state(State((Path(directory) / "STATE.BIN").read_bytes()))
                    rom = self.result("model:" + line)
                    self.assertEqual(rom.status, done.returncode)
                    self.assertEqual(rom.output, MODEL_LINE_OUTPUT.get(line, b""))
                    want = dict(model)
                    for index, (field, lines, value, _reason) in enumerate(EXPECTED_DIFFERENCES[self.BIOS]):
                        if lines is ALL_LINES or line in lines:
                            want[field] = value(model[field])
                            if want[field] != model[field]:
                                shown.add(index)
                    self.assertEqual(colour_state(rom.state), want)
        # Every listed difference still shows somewhere; a stale entry fails.
        self.assertEqual(sorted(shown), list(range(len(EXPECTED_DIFFERENCES[self.BIOS]))))


class GreyWeights:
    """AX=101Bh on colours spread over the cube: both ROM BIOSes weigh as
    (77 R + 151 G + 28 B + 128) >> 8, capped at 63, as the model does."""

    def test_grey_of_spread_colours(self):
        for index, (line, colours) in enumerate(GREY_LINES):
            r = self.result("grey:%d" % index)
            self.assertEqual(r.status, 0)
            for register, rgb in colours:
                with self.subTest(line=index, register=register, rgb=rgb):
                    self.assertEqual(r.state.dac[register], (dosbox.grey(rgb),) * 3)


class SwitchCharacter:
    def test_options_begin_with_the_dos_switch_character(self):
        r, baseline = self.result("switch:minus"), self.result("baseline")
        self.assertEqual((r.status, r.output), (0, b""))
        self.assertEqual(r.state.dac[20], (63, 0, 0))
        self.assertEqual(r.state.overscan, 4)
        r = self.result("switch:minus_given_slash")
        self.assertEqual((r.status, r.output), (0, b""))
        self.assertEqual(colour_state(r.state), colour_state(baseline.state))


PER_BIOS = {
    "seabios": {"BorderAndBlink": (BlinkOnRomBios,), "LoadingGreyRestore": (LoadingOnSeaBios,),
                "LoadPalette": (EightBitDac,)},
    "lgpl": {"BorderAndBlink": (BlinkOnRomBios,), "LoadingGreyRestore": (LoadingOnLgplBios,),
             "LoadPalette": (EightBitDac,)},
}

for _bios in BIOSES:
    for _name in ("Baseline", "SetColour", "BorderAndBlink", "LoadingGreyRestore", "LoadPalette"):
        _bases = PER_BIOS[_bios].get(_name, ()) + (RomBiosCase, getattr(dosbox, _name))
        _class = "%s_%s" % (_name, _bios)
        globals()[_class] = type(_class, _bases, {"BIOS": _bios})
    for _mixin in (GreyWeights, SwitchCharacter):
        _class = "%s_%s" % (_mixin.__name__, _bios)
        globals()[_class] = type(_class, (_mixin, RomBiosCase, unittest.TestCase), {"BIOS": _bios})
    _class = "ModelAgreement_%s" % _bios
    globals()[_class] = type(_class, (ModelAgreement, RomBiosCase, dosbox.DosboxCase), {"BIOS": _bios})
del _bios, _name, _bases, _class, _mixin


if __name__ == "__main__":
    unittest.main()
