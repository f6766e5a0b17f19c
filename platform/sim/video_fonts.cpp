// The model's character generator: font requests (AH=11h). Loaded glyphs
// live per block in Machine::fonts; the ROM font tables lie in the model's
// memory at C000h, where the font information request points.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sim/rom_font.h"
#include "platform/sim/sim.h"

namespace sim {

namespace {

constexpr uint8_t HEIGHT_8X8 = 8;
constexpr uint8_t HEIGHT_8X14 = 14;
constexpr uint8_t HEIGHT_8X16 = 16;
constexpr int GLYPHS = 256;
constexpr int TOP_HALF = 128;            // 1130h BH=4 starts at code 128
constexpr uint8_t BLOCK_NUMBER_MASK = 0x07;
constexpr uint16_t VECTOR_INT_1F = 0x1F * 4;
constexpr uint16_t VECTOR_INT_43 = 0x43 * 4;

// The glyph line of a model ROM font. The 8x16 font is a real code page
// 437 font (rom_font.h), so pictures show readable text; the 8x8 and 8x14
// tables are a pattern unlike any other code, line or height, so a test
// sees which table a block was loaded from.
uint8_t rom_glyph_line(int code, int line, int height) {
    if (height == HEIGHT_8X16) return ROM_FONT_8X16_GLYPHS[code * ROM_FONT_8X16_HEIGHT + line];
    return static_cast<uint8_t>(code ^ (line * 0x1D) ^ (height << 4));
}

std::vector<uint8_t> make_rom_table(int height) {
    std::vector<uint8_t> table;
    for (int code = 0; code < GLYPHS; ++code)
        for (int line = 0; line < height; ++line) table.push_back(rom_glyph_line(code, line, height));
    return table;
}

// Every mode set writes the tables: they are worked out once.
void write_rom_table(uint16_t offset, int height) {
    static const std::vector<uint8_t> tables[] = {make_rom_table(HEIGHT_8X8), make_rom_table(HEIGHT_8X14),
                                                  make_rom_table(HEIGHT_8X16)};
    const std::vector<uint8_t>& table = tables[height == HEIGHT_8X8 ? 0 : height == HEIGHT_8X14 ? 1 : 2];
    std::memcpy(memory_at(static_cast<uint32_t>(ROM_SEGMENT) * 16u + offset, table.size()), table.data(),
                table.size());
}

// The ROM does not change, but a reset machine's memory starts empty, so
// the tables are put in place before each request that may use them.
void install_rom_fonts() {
    write_rom_table(ROM_FONT_8X8, HEIGHT_8X8);
    write_rom_table(ROM_FONT_8X14, HEIGHT_8X14);
    write_rom_table(ROM_FONT_8X16, HEIGHT_8X16);
    // The 9-dot alternates: no replacement glyphs, only the end mark.
    pc_poke8(ROM_SEGMENT, ROM_FONT_9X14, 0);
    pc_poke8(ROM_SEGMENT, ROM_FONT_9X16, 0);
}

// A recalculating load sets the character height and, as the VGA BIOS
// does, the rows that fit the mode's scan lines: 50 of 8 lines on 400, 43 on
// 350.
void recalculate(uint8_t height) {
    if (height == 0) return;
    set_bda16(BDA_CHAR_HEIGHT, height);
    set_bda8(BDA_TEXT_ROWS_MINUS_ONE, static_cast<uint8_t>(machine().scan_lines / height - 1));
}

void store_glyphs(uint8_t block, int first, int count, int height, const uint8_t* table) {
    Machine& m = machine();
    int stored = std::min(height, GLYPH_BYTES);
    for (int i = 0; i < count; ++i)
        std::memcpy(m.fonts[block & BLOCK_NUMBER_MASK][first + i], table + i * height, static_cast<size_t>(stored));
}

// AL=00h/10h: glyphs DX.. of block BL from ES:BP, BH bytes each. Codes past
// 255 have no place in the block and are not read.
void load_user_font(const Regs& r, bool recalculating) {
    int count = std::min<int>(r.cx, GLYPHS - std::min<int>(r.dx, GLYPHS));
    const uint8_t* table = read_table(r.es, r.bp, static_cast<size_t>(count) * r.bh);
    store_glyphs(r.bl, r.dx, count, r.bh, table);
    if (recalculating) recalculate(r.bh);
}

void load_rom_font(const Regs& r, uint16_t offset, uint8_t height, bool recalculating) {
    uint32_t linear = static_cast<uint32_t>(ROM_SEGMENT) * 16u + offset;
    store_glyphs(r.bl, 0, GLYPHS, height, machine().memory.data() + linear);
    if (recalculating) recalculate(height);
}

void point_at_vector(Regs& r, uint16_t vector_offset) {
    r.bp = pc_peek16(0, vector_offset);
    r.es = pc_peek16(0, static_cast<uint16_t>(vector_offset + 2));
}

void point_at_rom(Regs& r, uint16_t offset) {
    r.es = ROM_SEGMENT;
    r.bp = offset;
}

// AX=1130h: CX = character height, DL = rows - 1, ES:BP = the table BH names.
void font_information(Regs& r) {
    r.cx = bda16(BDA_CHAR_HEIGHT);
    r.dl = bda8(BDA_TEXT_ROWS_MINUS_ONE);
    switch (r.bh) {
    case font::POINTER_INT_1F: point_at_vector(r, VECTOR_INT_1F); break;
    case font::POINTER_INT_43: point_at_vector(r, VECTOR_INT_43); break;
    case font::POINTER_ROM_8X14: point_at_rom(r, ROM_FONT_8X14); break;
    case font::POINTER_ROM_8X8: point_at_rom(r, ROM_FONT_8X8); break;
    case font::POINTER_ROM_8X8_TOP: point_at_rom(r, static_cast<uint16_t>(ROM_FONT_8X8 + TOP_HALF * HEIGHT_8X8)); break;
    case font::POINTER_ROM_9X14: point_at_rom(r, ROM_FONT_9X14); break;
    case font::POINTER_ROM_8X16: point_at_rom(r, ROM_FONT_8X16); break;
    case font::POINTER_ROM_9X16: point_at_rom(r, ROM_FONT_9X16); break;
    default: break;
    }
}

}  // namespace

void load_mode_font(uint8_t height) {
    install_rom_fonts();
    Machine& m = machine();
    set_bda16(BDA_CHAR_HEIGHT, height);
    m.block_specifier = 0;
    const uint16_t table = height == HEIGHT_8X8 ? ROM_FONT_8X8 : height == HEIGHT_8X14 ? ROM_FONT_8X14 : ROM_FONT_8X16;
    uint32_t linear = static_cast<uint32_t>(ROM_SEGMENT) * 16u + table;
    store_glyphs(0, 0, GLYPHS, height, m.memory.data() + linear);
}

void font_request(Regs& r) {
    install_rom_fonts();
    bool recalculating = (r.al & font::RECALCULATE) != 0;
    switch (r.al) {
    case font::LOAD_USER:
    case font::LOAD_USER | font::RECALCULATE: load_user_font(r, recalculating); break;
    case font::LOAD_ROM_8X14:
    case font::LOAD_ROM_8X14 | font::RECALCULATE: load_rom_font(r, ROM_FONT_8X14, HEIGHT_8X14, recalculating); break;
    case font::LOAD_ROM_8X8:
    case font::LOAD_ROM_8X8 | font::RECALCULATE: load_rom_font(r, ROM_FONT_8X8, HEIGHT_8X8, recalculating); break;
    case font::LOAD_ROM_8X16:
    case font::LOAD_ROM_8X16 | font::RECALCULATE: load_rom_font(r, ROM_FONT_8X16, HEIGHT_8X16, recalculating); break;
    case font::SET_BLOCK_SPECIFIER: machine().block_specifier = r.bl; break;
    case font::GET_INFORMATION: font_information(r); break;
    default: break;
    }
}

}  // namespace sim
