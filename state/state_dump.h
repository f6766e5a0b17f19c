// STATE.BIN: a snapshot of the display adapter and BIOS state, written by
// PROBE.COM in DOS and by kromat-sim from the model, read by the DOSBox
// harness (python/kromat/state.py) and by kromat-picture. Both writers use
// this one layout, so the same readers serve both.
//
// All multi-byte values are little-endian; every field sits at a fixed
// offset, whatever the mode:
//
//   offset  size    field
//   0       8       magic "KRSTATE1"
//   8       1       video mode (BDA 49h)
//   9       1       cursor column, page 0 (BDA 50h)
//   10      1       cursor row, page 0 (BDA 51h)
//   11      1       text columns (BDA 4Ah)
//   12      1       text rows (BDA 84h + 1; 25 where that field is 0)
//   13      1       VGA sequencer register 1 (clocking mode; bit 5 = screen off)
//   14      1       flags: bit 0 font present, bit 1 planes present
//   15      1       reserved, 0
//   16      768     DAC registers 0..255, red green blue (6-bit), INT 10h 1017h
//   784     17      palette registers 0..15, then overscan, INT 10h 1009h
//   801     15      reserved, 0
//   816     256     BIOS data area 0040:0000..00FFh
//   1072    8000    text screen page 0 from B800:0000, character then
//                   attribute; columns*rows cells are meaningful (room for
//                   80x50); zero in graphics modes
//   9072    4096    8x16 ROM font, 256 glyphs of 16 bytes (INT 10h 1130h BH=6);
//                   zero when the font flag is clear
//   13168   4*38400 only with the planes flag (mode 12h): VGA planes 0..3 from
//                   A000:0000, 80 bytes a line, bit 7 the leftmost pixel
//
// The file is STATE_BASE_SIZE bytes long, or STATE_FULL_SIZE with planes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/pc.h"  // the BIOS data area offsets

constexpr char STATE_MAGIC[8] = {'K', 'R', 'S', 'T', 'A', 'T', 'E', '1'};

constexpr size_t STATE_MAGIC_OFFSET = 0;
constexpr size_t STATE_MODE_OFFSET = 8;
constexpr size_t STATE_CURSOR_COLUMN_OFFSET = 9;
constexpr size_t STATE_CURSOR_ROW_OFFSET = 10;
constexpr size_t STATE_COLUMNS_OFFSET = 11;
constexpr size_t STATE_ROWS_OFFSET = 12;
constexpr uint8_t STATE_DEFAULT_ROWS = 25;
constexpr size_t STATE_SEQUENCER_CLOCKING_OFFSET = 13;
constexpr size_t STATE_FLAGS_OFFSET = 14;
constexpr size_t STATE_HEADER_SIZE = 16;

constexpr uint8_t STATE_FLAG_FONT = 0x01;
constexpr uint8_t STATE_FLAG_PLANES = 0x02;

constexpr size_t STATE_DAC_REGISTERS = 256;
constexpr size_t STATE_DAC_OFFSET = STATE_HEADER_SIZE;
constexpr size_t STATE_DAC_SIZE = STATE_DAC_REGISTERS * 3;

constexpr size_t STATE_PALETTE_OFFSET = STATE_DAC_OFFSET + STATE_DAC_SIZE;  // 784
constexpr size_t STATE_PALETTE_SIZE = 17;  // 16 registers, then overscan
constexpr size_t STATE_OVERSCAN_INDEX = 16;

constexpr size_t STATE_BDA_OFFSET = 816;
constexpr size_t STATE_BDA_SIZE = 256;

constexpr size_t STATE_SCREEN_MAX_COLUMNS = 80;
constexpr size_t STATE_SCREEN_MAX_ROWS = 50;
constexpr size_t STATE_SCREEN_OFFSET = STATE_BDA_OFFSET + STATE_BDA_SIZE;  // 1072
constexpr size_t STATE_SCREEN_SIZE = STATE_SCREEN_MAX_COLUMNS * STATE_SCREEN_MAX_ROWS * 2;

constexpr size_t STATE_FONT_GLYPHS = 256;
constexpr size_t STATE_FONT_HEIGHT = 16;
constexpr size_t STATE_FONT_OFFSET = STATE_SCREEN_OFFSET + STATE_SCREEN_SIZE;  // 9072
constexpr size_t STATE_FONT_SIZE = STATE_FONT_GLYPHS * STATE_FONT_HEIGHT;

constexpr size_t STATE_BASE_SIZE = STATE_FONT_OFFSET + STATE_FONT_SIZE;  // 13168

constexpr int STATE_PLANE_COUNT = 4;
constexpr int STATE_PLANE_WIDTH = 640;
constexpr int STATE_PLANE_HEIGHT = 480;
constexpr size_t STATE_PLANE_LINE_BYTES = STATE_PLANE_WIDTH / 8;
constexpr size_t STATE_PLANE_SIZE = STATE_PLANE_LINE_BYTES * STATE_PLANE_HEIGHT;  // 38400
constexpr size_t STATE_PLANES_OFFSET = STATE_BASE_SIZE;
// 32 bits: more than a 16-bit size_t (the 8086 programs') holds.
constexpr uint32_t STATE_FULL_SIZE = STATE_PLANES_OFFSET + static_cast<uint32_t>(STATE_PLANE_COUNT) * STATE_PLANE_SIZE;

// The video mode whose planes the dump carries (640x480, 16 colours).
constexpr uint8_t STATE_PLANAR_MODE = 0x12;
// Bit 5 of sequencer register 1: the screen is off (refresh stopped).
constexpr uint8_t STATE_SEQUENCER_SCREEN_OFF = 0x20;

static_assert(STATE_PALETTE_OFFSET == 784, "layout is fixed");
static_assert(STATE_PALETTE_OFFSET + STATE_PALETTE_SIZE <= STATE_BDA_OFFSET, "layout is fixed");
static_assert(STATE_SCREEN_OFFSET == 1072 && STATE_FONT_OFFSET == 9072, "layout is fixed");
static_assert(STATE_BASE_SIZE == 13168 && STATE_FULL_SIZE == 166768, "layout is fixed");

// ---- writing a dump: one rule for every writer ---------------------------

// The text rows the BIOS data area gives: 40:84h plus one, or 25 where the
// field reads 0 (the CGA's and MDA's BIOSes do not keep it).
inline uint8_t state_text_rows(const uint8_t* bda) {
    const uint8_t last_row = bda[BDA_TEXT_ROWS_MINUS_ONE];
    return static_cast<uint8_t>(last_row != 0 ? last_row + 1 : STATE_DEFAULT_ROWS);
}

inline bool state_is_text_mode(uint8_t mode) { return mode <= 0x03 || mode == 0x07; }

// Writes the magic and the header of `dump` from the BIOS data area already
// copied into it (STATE_BDA_OFFSET), sequencer register 1 and the flags.
inline void state_write_header(uint8_t* dump, uint8_t sequencer_clocking, uint8_t flags) {
    const uint8_t* bda = dump + STATE_BDA_OFFSET;
    for (size_t i = 0; i < sizeof STATE_MAGIC; ++i) dump[STATE_MAGIC_OFFSET + i] = static_cast<uint8_t>(STATE_MAGIC[i]);
    dump[STATE_MODE_OFFSET] = bda[BDA_VIDEO_MODE];
    dump[STATE_CURSOR_COLUMN_OFFSET] = bda[BDA_CURSOR_POSITIONS];
    dump[STATE_CURSOR_ROW_OFFSET] = bda[BDA_CURSOR_POSITIONS + 1];
    dump[STATE_COLUMNS_OFFSET] = bda[BDA_TEXT_COLUMNS];
    dump[STATE_ROWS_OFFSET] = state_text_rows(bda);
    dump[STATE_SEQUENCER_CLOCKING_OFFSET] = sequencer_clocking;
    dump[STATE_FLAGS_OFFSET] = flags;
}

// How many bytes of the text screen a dump with this header carries: the
// cells of a text mode, as many as fit; none in a graphics mode.
inline uint16_t state_screen_bytes(const uint8_t* dump) {
    if (!state_is_text_mode(dump[STATE_MODE_OFFSET])) return 0;
    const size_t cells = static_cast<size_t>(dump[STATE_COLUMNS_OFFSET]) * dump[STATE_ROWS_OFFSET] * 2;
    return static_cast<uint16_t>(cells < STATE_SCREEN_SIZE ? cells : STATE_SCREEN_SIZE);
}

// ---- reading the planes -------------------------------------------------

// Colour number (0..15) of pixel (x, y) in four planes laid out as above.
inline uint8_t planar_pixel(const uint8_t* const planes[STATE_PLANE_COUNT], int x, int y) {
    const size_t at = static_cast<size_t>(y) * STATE_PLANE_LINE_BYTES + static_cast<size_t>(x / 8);
    const int shift = 7 - x % 8;
    uint8_t colour = 0;
    for (int p = 0; p < STATE_PLANE_COUNT; ++p) colour |= static_cast<uint8_t>(((planes[p][at] >> shift) & 1) << p);
    return colour;
}

// Spreads a 640x480 framebuffer of colour numbers (low 4 bits used) over
// four planes; the inverse of planar_pixel.
inline void framebuffer_to_planes(const uint8_t* framebuffer, uint8_t* const planes[STATE_PLANE_COUNT]) {
    for (int p = 0; p < STATE_PLANE_COUNT; ++p) {
        for (size_t i = 0; i < STATE_PLANE_SIZE; ++i) planes[p][i] = 0;
    }
    for (int y = 0; y < STATE_PLANE_HEIGHT; ++y) {
        for (int x = 0; x < STATE_PLANE_WIDTH; ++x) {
            const uint8_t colour = framebuffer[y * STATE_PLANE_WIDTH + x];
            const size_t at = static_cast<size_t>(y) * STATE_PLANE_LINE_BYTES + static_cast<size_t>(x / 8);
            const uint8_t bit = static_cast<uint8_t>(0x80u >> (x % 8));
            for (int p = 0; p < STATE_PLANE_COUNT; ++p) {
                if ((colour >> p) & 1) planes[p][at] = static_cast<uint8_t>(planes[p][at] | bit);
            }
        }
    }
}
