"""The planar backend's rectangles on an emulated CPU: BARTEST.COM draws
bars through the graphics layer and the real planar stores, and its
planes (the stand-in VGA of kromat.planar_cpu, written from the VGA's
register descriptions) must hold exactly the same rectangles painted one
after another. The backend holds back the partial last byte of a bar and
lets the next one of the same colour and rows take it into its first byte;
these cases are where that can go wrong."""

import unittest

from kromat import planar_cpu

WIDTH, HEIGHT = 640, 480
GRAPHICS_MODE, BIT_MASK = 5, 8

CASES = {
    # Bars side by side that share bytes, as the wedge's gaps do.
    "stripes five apart": [(166, 10, 170, 20, 15), (176, 10, 180, 20, 15), (186, 10, 190, 20, 15)],
    "one-pixel bars two apart": [(200 + 2 * i, 3, 200 + 2 * i, 9, 15) for i in range(7)],
    "the next bar starts in the byte where this one ends": [(3, 5, 10, 9, 3), (11, 5, 20, 9, 3)],
    "byte boundaries touching": [(8, 50, 15, 60, 3), (16, 50, 23, 60, 3), (24, 50, 31, 60, 3)],
    "overlapping bars of one colour": [(0, 70, 12, 80, 4), (10, 70, 20, 80, 4)],
    "a whole byte after a partial one": [(0, 90, 9, 99, 6), (8, 90, 20, 99, 6)],
    # Held bytes that must be written before the next bar, not joined.
    "another colour over the same byte": [(0, 110, 4, 119, 2), (3, 110, 7, 119, 5)],
    "the same colour, other rows": [(0, 130, 4, 139, 2), (5, 133, 7, 139, 2)],
    "the same colour and first row, fewer rows": [(0, 240, 4, 249, 2), (5, 240, 7, 244, 2)],
    "the same colour and rows, bytes apart": [(0, 150, 3, 159, 2), (20, 150, 23, 159, 2)],
    "a bar to the left of the held one": [(16, 170, 20, 179, 4), (0, 170, 17, 179, 4)],
    "one row over the held byte": [(0, 190, 4, 199, 2), (2, 195, 6, 195, 7)],
    "black over white": [(100, 210, 120, 220, 15), (105, 210, 107, 220, 0), (111, 210, 112, 220, 0)],
    "the screen's last byte, held at the end": [(630, 470, 639, 479, 9), (637, 460, 639, 479, 12)],
}


def painted(bars):
    """The bars painted in order on a black screen, 640*480 colour numbers."""
    pixels = bytearray(WIDTH * HEIGHT)
    for left, top, right, bottom, colour in bars:
        for y in range(top, bottom + 1):
            pixels[y * WIDTH + left:y * WIDTH + right + 1] = bytes([colour]) * (right - left + 1)
    return bytes(pixels)


def differences(got, expected):
    return [(i % WIDTH, i // WIDTH, got[i], expected[i]) for i in range(WIDTH * HEIGHT) if got[i] != expected[i]]


class PlanarBars(unittest.TestCase):
    def test_bars_draw_exactly_their_rectangles_in_order(self):
        for name, bars in CASES.items():
            with self.subTest(name):
                tail = " ".join("%d %d %d %d %d" % bar for bar in bars).encode("ascii")
                self.assertLessEqual(len(tail), 126, "command tail too long for DOS")
                run = planar_cpu.run_program("BARTEST.COM", tail)
                self.assertEqual(run.status, 0)
                wrong = differences(run.vga.framebuffer(), painted(bars))
                self.assertEqual(wrong[:10], [], "%d pixels differ (x, y, drawn, expected)" % len(wrong))
                self.assertEqual(run.vga.graphics[GRAPHICS_MODE] & 3, 0, "write mode 0 afterwards")
                self.assertEqual(run.vga.graphics[BIT_MASK], 0xFF)


if __name__ == "__main__":
    unittest.main()
