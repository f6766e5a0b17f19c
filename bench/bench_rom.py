"""Benchmark of the test picture under a ROM video BIOS (figures to read, not a test).

PICBENCH.COM (bench/programs/picbench.cpp) draws the picture K times
through the graphics layer and the planar backend, K times with the spans
dropped, and M times pixel by pixel through INT 10h AH=0Ch, timing each with
the BIOS tick count. Here it runs in qemu (TCG) under SeaVGABIOS, or the
BIOS named, and in DOSBox at fixed cycles (bench_screen.py's run) beside
it. qemu's ticks follow the host's clock, so its figures are
host time, not a model of an old PC; the ratio is what to compare.

    cmake --build build --target bench-rom
    KROMAT_BUILD=build PYTHONPATH=python python3 bench/bench_rom.py [K M [BIOS [CYCLES]]]
                                                    (defaults 20 2 seabios 20000)
"""

import re
import sys

import bench_screen  # the DOSBox side, beside this file
from kromat.qemu import BIOS_NAMES, BIOSES, run_line

TICK_SECONDS = 1 / 18.2
BENCH_WATCHDOG_SECONDS = 3000
BENCH_TIMEOUT_SECONDS = 3600


def rom_figures(planar, bios_pictures, bios):
    r = run_line("PICBENCH %d %d" % (planar, bios_pictures), bios=bios, redirect=True,
                 watchdog_seconds=BENCH_WATCHDOG_SECONDS, timeout=BENCH_TIMEOUT_SECONDS)
    text = r.output.decode("ascii", "replace")
    found = dict(re.findall(r"(planar|layer alone|bios) \d+ pictures (\d+) ticks", text))
    if r.status != 0 or len(found) != 3:
        sys.exit("PICBENCH failed under %s (status %r): %r" % (bios, r.status, text))
    return {name: int(ticks) for name, ticks in found.items()}


def report(title, ticks, planar, bios_pictures, seconds):
    per_planar = ticks["planar"] / planar
    per_layer = ticks["layer alone"] / planar
    per_bios = ticks["bios"] / bios_pictures
    unit = "s" if seconds else "ticks"
    scale = TICK_SECONDS if seconds else 1
    print(title)
    print("  graphics layer + planar backend  %8.3f %s  (%d pictures)" % (per_planar * scale, unit, planar))
    print("  graphics layer alone, no output  %8.3f %s" % (per_layer * scale, unit))
    print("  pixel by pixel via INT 10h 0Ch   %8.3f %s  (%d pictures)" % (per_bios * scale, unit, bios_pictures))
    if per_planar:
        print("  ratio                            %8.1fx" % (per_bios / per_planar))
    else:
        print("  ratio                            planar picture under one tick")


def main():
    args = sys.argv[1:]
    planar = int(args[0]) if len(args) > 0 else 20
    bios_pictures = int(args[1]) if len(args) > 1 else 2
    bios = args[2] if len(args) > 2 else "seabios"
    cycles = int(args[3]) if len(args) > 3 else 20000
    if bios not in BIOSES:
        sys.exit("BIOS is one of %s" % ", ".join(BIOSES))

    rom = rom_figures(planar, bios_pictures, bios)
    report("qemu (TCG) with %s, host seconds per picture (BIOS ticks of 1/18.2 s):" % BIOS_NAMES[bios], rom,
           planar, bios_pictures, seconds=True)
    dosbox = bench_screen.dosbox_figures(planar, bios_pictures, cycles)
    report("DOSBox, cycles fixed %d, BIOS ticks per picture:" % cycles, dosbox, planar, bios_pictures,
           seconds=False)


if __name__ == "__main__":
    main()
