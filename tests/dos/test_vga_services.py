"""The further video services on DOSBox's real video BIOS: VGATEST.COM calls
the readers, font loaders, string writer and state reader and writes what
they returned; the tests compare that with values written out here, with
the font files it was given, and with what PROBE.COM reads afterwards.

One DOSBox run in setUpClass; each test looks at one group of readings.
"""

import unittest
from pathlib import Path

from kromat.dosbox import run_dos
from kromat.expected import DEFAULT_PALETTE

DATA = Path(__file__).resolve().parent.parent / "data"
FONT_FULL = (DATA / "font_full.fnt").read_bytes()
FONT_SHORT = (DATA / "font_short.fnt").read_bytes()
FONT_LONG = (DATA / "font_long.fnt").read_bytes()
FILES = {"F4088.FNT": FONT_FULL, "FSHORT.FNT": FONT_SHORT, "FLONG.FNT": FONT_LONG,
         "FEMPTY.FNT": (DATA / "font_empty.fnt").read_bytes()}

HEADER = 8
GLYPH = 16
GLYPH_AREA = 255 * GLYPH  # codes 0..254

DEFINED_GLYPH = [0xFF, 0x81, 0xBD, 0xA5, 0xA5, 0xBD, 0x81, 0xFF,
                 0x18, 0x3C, 0x7E, 0xFF, 0x7E, 0x3C, 0x18, 0x00]


def caller_fill(offset):
    """The byte VGATEST leaves at `offset` of its font buffer before a load."""
    return (offset * 7) & 0xFF


def parse(output):
    """name -> list of numbers; lines of the same name are joined."""
    readings = {}
    for line in output.decode("ascii").splitlines():
        words = line.split()
        if words:
            readings.setdefault(words[0], []).extend(int(w, 16) for w in words[1:])
    return readings


class VgaServicesInDosbox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.result = run_dos("VGATEST", redirect=True, files=FILES)
        cls.r = parse(cls.result.output)
        cls.state = cls.result.state

    def reading(self, name):
        self.assertIn(name, self.r, "VGATEST wrote no %s" % name)
        return self.r[name]

    def test_program_ran_to_its_end(self):
        self.assertEqual(self.result.status, 0)
        self.assertIn("attribute_31_12", self.r)

    def test_palette_and_dac_readers_on_the_defaults(self):
        palette = [self.reading("palreg")[2 * i + 1] for i in range(16)]
        self.assertEqual([self.reading("palreg")[2 * i] for i in range(16)], list(range(16)))
        self.assertEqual(palette, DEFAULT_PALETTE)
        self.assertEqual(self.reading("border"), [0])
        self.assertEqual(self.reading("dac20"), [42, 21, 0])

    def test_readers_see_what_the_setters_set(self):
        self.assertEqual(self.reading("set_dac20"), [63, 1, 2])
        self.assertEqual(self.reading("set_palreg6"), [0x2B])
        self.assertEqual(self.reading("set_border"), [9])
        expected = [0, 1, 2, 3, 4, 5, 0x2B, 7, 56, 57, 58, 59, 60, 61, 62, 63, 9]
        self.assertEqual(self.reading("allpal"), expected)
        self.assertEqual(self.reading("allpal"), self.state.palette + [self.state.overscan])

    def test_dac_block_is_765_bytes_of_registers_0_to_254(self):
        block = self.reading("dacblock")
        self.assertEqual(len(block), 765)
        self.assertEqual(block[20 * 3:21 * 3], [63, 1, 2])
        self.assertEqual(block[254 * 3:], [5, 6, 7])
        self.assertEqual(block, [c for rgb in self.state.dac[:255] for c in rgb])
        # Register 255 was set too, but the block stops before it.
        self.assertEqual(self.state.dac[255], (11, 22, 33))
        self.assertEqual(self.reading("dacblock_guard"), [1])

    def test_bios_data_area_readers(self):
        self.assertEqual(self.reading("columns"), [80])
        self.assertEqual(self.reading("rows"), [25])
        self.assertEqual(self.reading("crtc"), [0x3D4])
        bda = self.state.bda
        self.assertEqual(self.reading("crtc"), [bda[0x63] | bda[0x64] << 8])

    def test_state_table(self):
        t = self.reading("state")
        self.assertEqual(len(t), 64)
        self.assertEqual(t[0x04], 3)                        # mode
        self.assertEqual(t[0x05] | t[0x06] << 8, 80)        # columns
        self.assertEqual(t[0x07] | t[0x08] << 8, 0x1000)    # page length
        self.assertEqual(t[0x1D], 0)                        # active page
        self.assertEqual(t[0x1E] | t[0x1F] << 8, 0x3D4)     # CRTC port
        self.assertEqual(t[0x22], 25)                       # rows
        self.assertEqual(t[0x23] | t[0x24] << 8, 16)        # character height
        self.assertEqual(t[0x25], 0x08)                     # VGA, colour display
        self.assertEqual(t[0x27] | t[0x28] << 8, 16)        # colours
        self.assertEqual(t[0x2A], 2)                        # 400 scan lines
        self.assertEqual(t[0x2D] & 0x20, 0x20)              # blinking

    def test_rom_font_pointers(self):
        rom16 = self.reading("rom16")
        self.assertEqual(bytes(rom16), self.state.font)
        self.assertEqual(len(self.reading("rom14_a")), 14)
        self.assertEqual(len(self.reading("rom8_a")), 8)
        # Three different fonts, none of them blank.
        self.assertNotEqual(self.reading("rom14_a"), rom16[0x41 * 16:0x41 * 16 + 14])
        self.assertNotEqual(self.reading("rom8_a"), self.reading("rom14_a")[:8])
        self.assertTrue(any(self.reading("rom8_a")))

    def test_rom_font_loaders_and_character_height(self):
        self.assertEqual(self.reading("height"), [16])
        self.assertEqual(self.reading("plane_8x14_a"), self.reading("rom14_a"))
        self.assertEqual(self.reading("height_8x14"), [14])
        self.assertEqual(self.reading("rows_8x14"), [28])   # 400 lines / 14
        self.assertEqual(self.reading("plane_8x8_a"), self.reading("rom8_a"))
        self.assertEqual(self.reading("height_8x8_kept"), [14])  # no recalc
        self.assertEqual(self.reading("plane_8x16_a"), self.reading("rom16")[0x41 * 16:0x42 * 16])
        self.assertEqual(self.reading("height_8x16"), [16])
        self.assertEqual(self.reading("rows_8x16"), [25])

    def test_block_specifier_reaches_the_character_map_register(self):
        self.assertEqual(self.reading("charmap_5_2"), [0x19])
        self.assertEqual(self.reading("charmap_0_0"), [0x00])

    def test_font_file_missing(self):
        self.assertEqual(self.reading("missing"), [0xFFFF])  # -1
        self.assertEqual(bytes(self.reading("missing_block0")), self.state.font)

    def test_font_file_of_4088_bytes_fills_codes_0_to_254(self):
        self.assertEqual(self.reading("full"), [4088])
        self.assertEqual(self.reading("full_height"), [16])
        block = bytes(self.reading("full_block0"))
        self.assertEqual(block[:GLYPH_AREA], FONT_FULL[HEADER:HEADER + GLYPH_AREA])
        # Code 255 keeps the glyph it had: the ROM font's.
        self.assertEqual(block[GLYPH_AREA:], self.state.font[GLYPH_AREA:])

    def test_empty_font_file_loads_the_buffer_as_the_caller_left_it(self):
        self.assertEqual(self.reading("empty"), [0])
        expected = [caller_fill(HEADER + i) for i in range(GLYPH_AREA)]
        self.assertEqual(self.reading("empty_block2"), expected)

    def test_short_font_file_loads_file_then_buffer(self):
        self.assertEqual(self.reading("short"), [1000])
        expected = list(FONT_SHORT[HEADER:]) + [caller_fill(o) for o in range(1000, HEADER + GLYPH_AREA)]
        self.assertEqual(self.reading("short_block3"), expected)

    def test_long_font_file_reads_5000_bytes_and_no_more(self):
        self.assertEqual(self.reading("long"), [5000])
        self.assertEqual(self.reading("long_guard"), [1])
        self.assertEqual(self.reading("long_buffer_tail"), list(FONT_LONG[4990:5000]))
        self.assertEqual(bytes(self.reading("long_block5")), FONT_LONG[HEADER:HEADER + GLYPH_AREA])

    def test_define_char_changes_one_code_of_block_0(self):
        self.assertEqual(self.reading("defined_80"), DEFINED_GLYPH)
        self.assertEqual(bytes(self.reading("defined_7f")), FONT_FULL[HEADER + 0x7F * GLYPH:HEADER + 0x80 * GLYPH])

    def test_write_string_and_read_attribute(self):
        self.assertEqual(self.reading("cursor_after_write"), [36, 12])
        self.assertEqual(self.reading("attribute_31_12"), [0x1E])
        self.assertEqual("".join(chr(self.state.char_at(c, 12)) for c in range(30, 36)), "KROMAT")
        self.assertEqual([self.state.attr_at(c, 12) for c in range(30, 36)], [0x1E] * 6)
        self.assertEqual(self.state.cursor, (31, 12))


if __name__ == "__main__":
    unittest.main()
