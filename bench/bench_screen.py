"""Benchmark of the test picture (figures to read, not a test):

For KROMAT.COM's 8086 code (DRAW86.COM, PICB86.COM) and for the 386 code
of the other DOS programs (DRAWTEST.COM, PICBENCH.COM):

- on an emulated CPU (Unicorn, kromat.planar_cpu), DRAWTEST.COM draws the
  picture once with the real planar stores over a stand-in VGA:
  instructions, OUTs, video memory reads and writes against the picture's
  lower bound (every byte it covers written once for each colour other
  than black in it, found from the model's picture), and the DOSBox time
  they add up to; the picture it leaves against the model's;
- in DOSBox at fixed cycles, PICBENCH.COM draws the picture K times with the
  graphics layer over the planar backend, K times with the rectangles
  dropped (the layer's own share), and M times pixel by pixel through INT 10h
  AH=0Ch, timed with the BIOS tick count; the ratio of the time per picture;
- the size of KROMAT.COM against its limit of 16,000 bytes.

    cmake --build build --target bench-screen
    KROMAT_BUILD=build PYTHONPATH=python python3 bench/bench_screen.py [K M CYCLES]
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path

from kromat import planar_cpu
from kromat.build import build_dir
from kromat.dosbox import run_dos
from kromat.state import State

SCREEN_PIXELS = 640 * 480
SIZE_LIMIT = 16000
ENTER = 0x1C0D
GRAPHICS_MODE, BIT_MASK = 5, 8


def dosbox_figures(planar, bios, cycles, program="PICBENCH"):
    r = run_dos("%s %d %d" % (program, planar, bios), redirect=True, probe=False,
                cycles="fixed %d" % cycles, timeout=600)
    text = r.output.decode("ascii", "replace")
    found = dict(re.findall(r"(planar|layer alone|bios) \d+ pictures (\d+) ticks", text))
    if r.status != 0 or len(found) != 3:
        sys.exit("PICBENCH failed (status %d): %r" % (r.status, text))
    return {name: int(ticks) for name, ticks in found.items()}


def model_framebuffer(build):
    with tempfile.TemporaryDirectory() as temp:
        dump = Path(temp) / "MODEL.BIN"
        subprocess.run([str(build / "kromat-sim"), "--keys", "%04X" % ENTER, "--dump", str(dump), "--", "/T"],
                       capture_output=True, check=False)
        return State(dump.read_bytes()).framebuffer()


def lower_bound(framebuffer):
    """Byte writes in write mode 3 if every byte were written once for each
    colour other than black in it (the screen starts black)."""
    writes = 0
    for start in range(0, SCREEN_PIXELS, 8):
        writes += len(set(framebuffer[start:start + 8]) - {0})
    return writes


def main():
    planar, bios, cycles = (int(a) for a in sys.argv[1:4]) if len(sys.argv) >= 4 else (20, 2, 20000)
    build = build_dir()
    model = model_framebuffer(build)
    bound = lower_bound(model)

    # KROMAT.COM's code is the 8086 one (DRAW86.COM, PICB86.COM); the 386
    # code of the other DOS programs beside it, for comparison.
    for title, drawing, timing, bios_pictures in (("8086 code, as in KROMAT.COM", "DRAW86.COM", "PICB86", 0),
                                                  ("386 code", "DRAWTEST.COM", "PICBENCH", bios)):
        run = planar_cpu.run_program(drawing)
        vga = run.vga
        print("%s. Emulated CPU (Unicorn), %s, one picture from the mode switch on:" % (title, drawing))
        print("  instructions                     %9d" % run.instructions)
        print("  bytes of string instructions     %9d" % run.string_bytes)
        print("  OUT instructions                 %9d" % vga.outs)
        print("  video memory reads               %9d" % vga.reads)
        print("  video memory writes              %9d  (%.2fx the lower bound of %d)" % (
            vga.writes, vga.writes / bound, bound))
        print("  DOSBox estimate, cycles          %9d  (instructions + string bytes + %.1f x OUTs)" % (
            run.cycles, planar_cpu.EXTRA_CYCLES_PER_OUT))
        print("  DOSBox estimate, BIOS ticks      %9.2f  at cycles=fixed 20000" % run.ticks)
        print("  planes hold the model's picture: %s" % ("yes" if vga.framebuffer() == model else "NO"))
        print("  graphics controller afterwards:  write mode %d, bit mask %02Xh" % (
            vga.graphics[GRAPHICS_MODE] & 3, vga.graphics[BIT_MASK]))

        ticks = dosbox_figures(planar, bios_pictures, cycles, timing)
        per_planar = ticks["planar"] / planar
        per_layer = ticks["layer alone"] / planar
        print("%s. DOSBox, cycles fixed %d, BIOS ticks of 1/18.2 s per picture:" % (title, cycles))
        print("  graphics layer + planar backend  %6.2f  (%d pictures)" % (per_planar, planar))
        print("  graphics layer alone, no output  %6.2f" % per_layer)
        if bios_pictures:
            per_bios = ticks["bios"] / bios_pictures
            print("  pixel by pixel via INT 10h 0Ch   %6.2f  (%d pictures)" % (per_bios, bios_pictures))
            print("  ratio                            %6.1fx" % (per_bios / per_planar))

    size = (build / "KROMAT.COM").stat().st_size
    print("KROMAT.COM: %d bytes (%s the limit of %d, %d to spare)" % (
        size, "within" if size <= SIZE_LIMIT else "OVER", SIZE_LIMIT, SIZE_LIMIT - size))


if __name__ == "__main__":
    main()
