"""The real KROMAT.COM on DOSBox-X's CPUs: one table of command lines, each
with the adapter state that PROBE.COM reads back afterwards.

COMMAND_SET_CPUS run the whole table on a VGA (svga_s3 and vgaonly) and
check what each line did. KROMAT.COM is 386 code today, and so are
PROBE.COM and KEYS.COM: on REFUSED_CPUS (real 8086 and 286 cores) every
line of the same table must end in the CPU refusal with status 1. Once
KROMAT.COM and the test programs run on an 8086, a CPU moves from the
second list to the first and the same checks hold for it.
"""

import unittest
from pathlib import Path

from kromat.dosbox_x import KEY_ENTER, run_many_x
from kromat.expected import (NEEDS_386, NEEDS_VGA, TEXT_COLOUR_GREYS, TEXT_COLOUR_REGISTERS, VALUE_ERROR,
                             VGA_TEXT_COLOURS, default_dac, grey)

COMMAND_SET_CPUS = ["386"]
REFUSED_CPUS = ["8086", "286"]
VGA_MACHINES = ["svga_s3", "vgaonly"]

DATA = Path(__file__).resolve().parent.parent / "data"
FILES = {"PAL_RNBW.DAT": (DATA / "pal_rnbw.dat").read_bytes()}
RAINBOW = [tuple(b & 0x3F for b in FILES["PAL_RNBW.DAT"][3 * i:3 * i + 3]) for i in range(16)]

ENTER = 0x1C0D  # BIOS key word for KEYS.COM
BLINK_BIT = 0x20       # 40:65h
NO_LOADING_BIT = 0x08  # 40:89h
TEXT_MODE = 0x03


def colours(state):
    """What the commands can change, as one comparable value."""
    return dict(dac=list(state.dac), palette=list(state.palette), overscan=state.overscan,
                blink=state.bda[0x65] & BLINK_BIT, no_loading=state.bda[0x89] & NO_LOADING_BIT,
                mode=state.mode, refresh_on=state.refresh_on)


def changed(base, dac=None, **fields):
    """The baseline's colour state with DAC registers {n: rgb} and fields changed."""
    want = colours(base)
    for reg, rgb in (dac or {}).items():
        want["dac"][reg] = rgb
    want.update(fields)
    return want


def greyed(base):
    want = changed(base, dac={i: (grey(base.dac[i]),) * 3 for i in range(255)})
    want["dac"][255] = (10, 20, 30)
    for reg, g in zip(TEXT_COLOUR_REGISTERS, TEXT_COLOUR_GREYS):
        assert want["dac"][reg] == (g, g, g), "the expected greys disagree with the weights"
    return want


# name: the command line, its run_dosx arguments, and the colour state it
# must leave, from the baseline run's state.
CASES = {
    "set_and_border": ("KROMAT /S 6:63:0:0 /B 4", {}, lambda b: changed(b, dac={20: (63, 0, 0)}, overscan=4)),
    "load": ("KROMAT /L PAL_RNBW.DAT", {},
             lambda b: changed(b, dac=dict(zip(TEXT_COLOUR_REGISTERS, RAINBOW)))),
    "restore": ("KROMAT /S 6:63:0:0 /B 4 /L PAL_RNBW.DAT /D /R", {"redirect": True},
                lambda b: changed(b, dac={i: default_dac(i) for i in range(64)}, palette=list(TEXT_COLOUR_REGISTERS),
                                  overscan=0)),
    # Registers 0..254 grey, the text colours in their known shades, 255 as it was.
    "grey": ("KROMAT /G", {"before": ["KROMAT /S 255:10:20:30"]}, lambda b: greyed(b)),
    "blink_off": ("KROMAT /C 0", {}, lambda b: changed(b, blink=0)),
    # The picture drops one key typed ahead and ends with the next.
    "picture": ("KROMAT /T", {"keys": [ENTER, ENTER]}, lambda b: changed(b)),
    "blanking": ("KROMAT /X", {"keys": [ENTER]}, lambda b: changed(b)),
    # A key pressed on the emulated keyboard while /X waits.
    "blanking_typed": ("KROMAT /X", {"typed": [KEY_ENTER]}, lambda b: changed(b)),
    "bad_value": ("KROMAT /S 6:63:0:0 /S 1:64:0:0", {"redirect": True},
                  lambda b: changed(b, dac={20: (63, 0, 0)})),
}
STATUS = {"bad_value": 1}
OUTPUT = {"bad_value": VALUE_ERROR, "restore": b"ok\r\n\r"}
OTHER_ADAPTERS = ["cga", "hercules"]
TEXT_MODES = {"cga": 0x03, "hercules": 0x07}


def command_set_runs(cpu, machine):
    runs = {"baseline": dict(cmd="REM nothing")}
    for name, (cmd, args, _) in CASES.items():
        runs[name] = dict(args, cmd=cmd)
    for adapter in OTHER_ADAPTERS:
        runs["refused_" + adapter] = dict(cmd="KROMAT /S 6:63:0:0", redirect=True, machine=adapter)
    return {name: dict(run, files=FILES, cputype=cpu, machine=run.get("machine", machine))
            for name, run in runs.items()}


def refused_runs(cpu, machine):
    """The same lines, output redirected; no test program, since they are
    386 code as well."""
    lines = {name: cmd for name, (cmd, _, _) in CASES.items() if name != "blanking_typed"}
    lines.update({"refused_" + a: "KROMAT /S 6:63:0:0" for a in OTHER_ADAPTERS})
    return {name: dict(cmd=cmd, files=FILES, cputype=cpu, redirect=True, probe=False,
                       machine=name[len("refused_"):] if name.startswith("refused_") else machine)
            for name, cmd in lines.items()}


def run_all(runs):
    return dict(zip(runs, run_many_x(list(runs.values()))))


class CommandSet:
    cpu = None
    machine = None

    @classmethod
    def setUpClass(cls):
        cls.results = run_all(command_set_runs(cls.cpu, cls.machine))

    def test_the_baseline_holds_the_vga_defaults(self):
        s = self.results["baseline"].state
        self.assertEqual(s.mode, TEXT_MODE)
        self.assertEqual(s.dac[:64], [default_dac(i) for i in range(64)])
        self.assertEqual(s.palette, list(TEXT_COLOUR_REGISTERS))
        self.assertEqual([s.dac[r] for r in TEXT_COLOUR_REGISTERS], VGA_TEXT_COLOURS)

    def test_each_line_leaves_its_state(self):
        base = self.results["baseline"].state
        for name, (_, _, want) in CASES.items():
            with self.subTest(name):
                r = self.results[name]
                self.assertEqual(r.status, STATUS.get(name, 0))
                if name in OUTPUT:
                    self.assertEqual(r.output, OUTPUT[name])
                got, expected = colours(r.state), want(base)
                for key in expected:
                    self.assertEqual(got[key], expected[key], key)

    def test_cga_and_hercules_are_refused(self):
        for adapter in OTHER_ADAPTERS:
            with self.subTest(adapter):
                r = self.results["refused_" + adapter]
                self.assertEqual((r.status, r.output), (1, NEEDS_VGA))
                self.assertEqual(r.state.mode, TEXT_MODES[adapter])


class CpuRefused:
    cpu = None
    machine = None

    @classmethod
    def setUpClass(cls):
        cls.results = run_all(refused_runs(cls.cpu, cls.machine))

    def test_every_line_ends_in_the_cpu_refusal(self):
        for name, r in self.results.items():
            with self.subTest(name):
                self.assertEqual((r.status, r.output), (1, NEEDS_386))


def _add(base, cpu, machine):
    name = "%s_%s_%s" % (base.__name__, cpu, machine)
    globals()[name] = type(name, (base, unittest.TestCase), dict(cpu=cpu, machine=machine))


for _cpu in COMMAND_SET_CPUS:
    for _machine in VGA_MACHINES:
        _add(CommandSet, _cpu, _machine)
for _cpu in REFUSED_CPUS:
    _add(CpuRefused, _cpu, "svga_s3")
_add(CpuRefused, "8086", "mcga")

if __name__ == "__main__":
    unittest.main()
