"""The measuring tools themselves in DOSBox: PROBE.COM reads mode 12h planes
pixel-exact and changes nothing it looks at; KEYS.COM and SETMODE.COM do what
the tests rely on; the harness reports exit statuses up to 255."""

import struct
import unittest

from kromat.dosbox import run_many
from kromat.state import State

DOTS = [(0, 0, 5), (9, 1, 8), (639, 479, 15), (100, 200, 3), (101, 200, 12), (320, 240, 1)]
PROBE_TWICE = ["PROBE", "REN STATE.BIN FIRST.BIN"]
BDA_OFFSET = 816
TIMER_TICKS = range(BDA_OFFSET + 0x6C, BDA_OFFSET + 0x70)  # 40:6Ch, runs on between probes


def without_timer(dump):
    return bytes(0 if i in TIMER_TICKS else b for i, b in enumerate(dump))

RUNS = {
    "dots": dict(cmd="DOTS " + " ".join("%d %d %d" % d for d in DOTS), before=["SETMODE 12"]),
    "text_twice": dict(cmd="SETMODE 3 1E", after=PROBE_TWICE),
    "planes_twice": dict(cmd="DOTS 5 5 9 6 5 6", before=["SETMODE 12h"], after=PROBE_TWICE),
    "keys": dict(cmd="REM", keys=(0x1C0D, 0x011B, 0x2C7A)),
    "bad_key": dict(cmd="KEYS 1C0D zz", probe=False),
    "bad_mode": dict(cmd="SETMODE 123", probe=False),
    "dots_bad": dict(cmd="DOTS 1 2", probe=False),
}


class ProbeInDosbox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        names = list(RUNS)
        cls.results = dict(zip(names, run_many([RUNS[name] for name in names])))

    def test_planes_give_the_bios_pixels(self):
        r = self.results["dots"]
        self.assertEqual(r.status, 0)
        self.assertEqual(r.state.mode, 0x12)
        pixels = r.state.framebuffer()
        for x, y, colour in DOTS:
            self.assertEqual(pixels[y * 640 + x], colour, (x, y))
        lit = sum(1 for p in pixels if p)
        self.assertEqual(lit, len(DOTS))
        # Pixel (9, 1) is plane 3, byte 81, bit 6.
        self.assertEqual(r.state.planes[3][81], 0x40)
        self.assertEqual(len(r.files["STATE.BIN"]), 13168 + 4 * 38400)

    def test_probing_changes_nothing_it_reads(self):
        for name in ("text_twice", "planes_twice"):
            with self.subTest(name):
                r = self.results[name]
                self.assertEqual(without_timer(r.files["FIRST.BIN"]), without_timer(r.files["STATE.BIN"]))
        text = self.results["text_twice"].state
        self.assertEqual((text.mode, text.columns, text.rows), (3, 80, 25))
        self.assertEqual(text.attr_at(40, 12), 0x1E)  # SETMODE's clearing attribute
        self.assertIsNotNone(text.font)
        self.assertEqual(text.font[0:16], bytes(16))  # glyph 0 is blank
        self.assertEqual(text.font[0xDB * 16:0xDC * 16], b"\xff" * 16)  # the full block
        self.assertTrue(text.refresh_on)
        self.assertEqual(self.results["planes_twice"].state.framebuffer()[5 * 640 + 6], 6)

    def test_keys_wait_in_the_bios_buffer(self):
        bda = self.results["keys"].state.bda
        head, tail = struct.unpack_from("<HH", bda, 0x1A)
        self.assertEqual(tail - head, 6)
        self.assertEqual(bda[head:tail], bytes([0x0D, 0x1C, 0x1B, 0x01, 0x7A, 0x2C]))

    def test_helpers_refuse_bad_arguments_with_status_one(self):
        for name in ("bad_key", "bad_mode", "dots_bad"):
            with self.subTest(name):
                self.assertEqual(self.results[name].status, 1)


if __name__ == "__main__":
    unittest.main()
