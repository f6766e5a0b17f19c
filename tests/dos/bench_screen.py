"""Benchmark of the test picture (figures to read, not a test):

- in DOSBox at fixed cycles, PICBENCH.COM draws the picture K times with the
  graphics layer over the planar backend, K times with the spans dropped
  (the layer's own share), and M times pixel by pixel through INT 10h AH=0Ch,
  timed with the BIOS tick count; the ratio of the time per picture;
- on the host, planar-writes counts the video memory byte writes that the
  planar backend makes for one picture, against the 38,400 bytes of the
  screen, and checks that its planes hold the model's picture;
- the size of KROMAT.COM against 8 KB.

    KROMAT_BUILD=build-C python3 bench_screen.py [K M CYCLES]
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path

from harness import State, build_dir, run_dos

SCREEN_BYTES = 38400
SCREEN_PIXELS = 640 * 480
SIZE_LIMIT = 8192
ENTER = 0x1C0D


def dosbox_figures(planar, bios, cycles):
    r = run_dos("PICBENCH %d %d" % (planar, bios), redirect=True, probe=False,
                cycles="fixed %d" % cycles, timeout=600)
    text = r.output.decode("ascii", "replace")
    found = dict(re.findall(r"(planar|layer alone|bios) \d+ pictures (\d+) ticks", text))
    if r.status != 0 or len(found) != 3:
        sys.exit("PICBENCH failed (status %d): %r" % (r.status, text))
    return {name: int(ticks) for name, ticks in found.items()}


def host_figures(build):
    with tempfile.TemporaryDirectory() as temp:
        planes_picture = Path(temp) / "PLANAR.RAW"
        model_dump = Path(temp) / "MODEL.BIN"
        counts = subprocess.run([str(build / "planar-writes"), str(planes_picture)],
                                capture_output=True, text=True, check=True).stdout
        subprocess.run([str(build / "kromat-sim"), "--keys", "%04X" % ENTER, "--dump", str(model_dump), "--", "/T"],
                       capture_output=True, check=False)
        same = planes_picture.read_bytes() == State(model_dump.read_bytes()).framebuffer()
    writes = int(re.search(r"video memory byte writes (\d+)", counts).group(1))
    pixels = int(re.search(r"pixels painted \(with overdraw\) (\d+)", counts).group(1))
    return counts, writes, pixels, same


def main():
    planar, bios, cycles = (int(a) for a in sys.argv[1:4]) if len(sys.argv) >= 4 else (20, 2, 20000)
    build = build_dir()

    ticks = dosbox_figures(planar, bios, cycles)
    per_planar = ticks["planar"] / planar
    per_layer = ticks["layer alone"] / planar
    per_bios = ticks["bios"] / bios
    print("DOSBox, cycles fixed %d, BIOS ticks of 1/18.2 s per picture:" % cycles)
    print("  graphics layer + planar backend  %6.2f  (%d pictures)" % (per_planar, planar))
    print("  graphics layer alone, no output  %6.2f" % per_layer)
    print("  pixel by pixel via INT 10h 0Ch   %6.2f  (%d pictures)" % (per_bios, bios))
    print("  ratio                            %6.1fx  (goal 20x)" % (per_bios / per_planar))

    counts, writes, pixels, same = host_figures(build)
    print("Host, planar backend over a stand-in VGA, one picture:")
    for line in counts.splitlines():
        print("  " + line)
    print("  writes against the screen's %d bytes: %.2fx (goal within 3x)" % (SCREEN_BYTES, writes / SCREEN_BYTES))
    print("  planes hold the model's picture: %s" % ("yes" if same else "NO"))
    final = per_bios * SCREEN_PIXELS / pixels
    print("Ratio against the final picture's %d pixels once each through INT 10h: %.1fx" % (
        SCREEN_PIXELS, final / per_planar))

    size = (build / "KROMAT.COM").stat().st_size
    print("KROMAT.COM: %d bytes (%s 8 KB, %d to spare)" % (size, "under" if size < SIZE_LIMIT else "OVER",
                                                          SIZE_LIMIT - size))


if __name__ == "__main__":
    main()
