// Further video services: the character generator. ROM font loaders, the
// block specifier, user fonts and single characters, font information and
// the font file loader. No command calls them.
#include "platform/dos_services.h"
#include "platform/pc.h"
#include "vga/vga_bios.h"

namespace {

constexpr uint8_t BLOCK_LOW_BITS = 0x03;   // bits 0-1 of a block number
constexpr uint8_t BLOCK_HIGH_BIT = 0x04;   // bit 2 of a block number
constexpr int SET_BLOCK_LOW_SHIFT = 2;     // set block bits 0-1 -> BL bits 2-3
constexpr int CLEAR_BLOCK_HIGH_SHIFT = 2;  // clear block bit 2 -> BL bit 4
constexpr int SET_BLOCK_HIGH_SHIFT = 3;    // set block bit 2 -> BL bit 5
constexpr int16_t USER_FONT_RECALCULATE = 1;
constexpr int16_t DEFINE_CHAR_BLOCK = 0;
constexpr int16_t DEFINE_CHAR_COUNT = 1;
constexpr uint8_t NO_SELECTOR = 0x00;

static_assert(FONT_FILE_HEADER_BYTES + FONT_FILE_GLYPHS * FONT_FILE_GLYPH_HEIGHT <= FONT_FILE_BUFFER_BYTES,
              "the glyphs loaded lie within the buffer");

Regs font_regs(uint8_t subfunction) {
    Regs r = pc_regs();
    r.ah = VIDEO_FONT;
    r.al = subfunction;
    return r;
}

void load_rom_font(uint8_t subfunction, int16_t block, int16_t recalc) {
    const uint8_t al = recalc != 0 ? static_cast<uint8_t>(subfunction | FONT_RECALCULATE) : subfunction;
    pc_request(INT_VIDEO, pc_word(VIDEO_FONT, al), pc_word(0, static_cast<uint8_t>(block)), 0, 0);
}

}  // namespace

void vga_load_rom_font_8x8(int16_t block, int16_t recalc) { load_rom_font(FONT_LOAD_ROM_8X8, block, recalc); }
void vga_load_rom_font_8x14(int16_t block, int16_t recalc) { load_rom_font(FONT_LOAD_ROM_8X14, block, recalc); }
void vga_load_rom_font_8x16(int16_t block, int16_t recalc) { load_rom_font(FONT_LOAD_ROM_8X16, block, recalc); }

void vga_set_block_specifier(int16_t clear_block, int16_t set_block) {
    uint8_t clear = static_cast<uint8_t>(clear_block);
    uint8_t set = static_cast<uint8_t>(set_block);
    Regs r = font_regs(FONT_SET_BLOCK_SPECIFIER);
    r.bl = static_cast<uint8_t>((clear & BLOCK_LOW_BITS) | (set & BLOCK_LOW_BITS) << SET_BLOCK_LOW_SHIFT |
                                (clear & BLOCK_HIGH_BIT) << CLEAR_BLOCK_HIGH_SHIFT |
                                (set & BLOCK_HIGH_BIT) << SET_BLOCK_HIGH_SHIFT);
    pc_interrupt(INT_VIDEO, r);
}

void vga_load_user_font(int16_t block, int16_t height, int16_t count, int16_t first, const uint8_t* table,
                        int16_t recalc) {
    Regs r = font_regs(recalc == USER_FONT_RECALCULATE ? static_cast<uint8_t>(FONT_LOAD_USER | FONT_RECALCULATE)
                                                       : FONT_LOAD_USER);
    r.bl = static_cast<uint8_t>(block);
    r.bh = static_cast<uint8_t>(height);
    r.cx = static_cast<uint16_t>(count);
    r.dx = static_cast<uint16_t>(first);
    pc_table_address(r, r.bp, table);
    pc_interrupt(INT_VIDEO, r);
}

void vga_define_char(int16_t code, const uint8_t* bitmap) {
    int16_t height = static_cast<int16_t>(vga_get_char_height());
    vga_load_user_font(DEFINE_CHAR_BLOCK, height, DEFINE_CHAR_COUNT, code, bitmap, 0);
}

uint16_t vga_get_char_height() {
    Regs r = font_regs(FONT_GET_INFORMATION);
    r.bh = FONT_POINTER_INT_1F;
    pc_interrupt(INT_VIDEO, r);
    return r.cx;
}

FarAddress vga_get_font_pointer(int16_t selector) {
    Regs r = font_regs(FONT_GET_INFORMATION);
    r.bh = static_cast<uint8_t>(selector);
    r.bl = NO_SELECTOR;
    pc_interrupt(INT_VIDEO, r);
    return FarAddress{r.es, r.bp};
}

FarAddress vga_get_rom_font_8x8() { return vga_get_font_pointer(FONT_POINTER_ROM_8X8); }
FarAddress vga_get_rom_font_8x14() { return vga_get_font_pointer(FONT_POINTER_ROM_8X14); }
FarAddress vga_get_rom_font_8x16() { return vga_get_font_pointer(FONT_POINTER_ROM_8X16); }

// The file fills as much of the buffer as it holds; the glyph area is loaded
// whatever it filled, so a short file leaves the caller's bytes in the rest.
// A file that cannot be read to its end counts as one that cannot be opened:
// no font changes.
int16_t vga_load_font_file(int16_t block, const char* name, uint8_t (&buffer)[FONT_FILE_BUFFER_BYTES]) {
    const int16_t filled = dos_read_file(name, buffer, FONT_FILE_BUFFER_BYTES);
    if (filled == DOS_FILE_UNREADABLE) return FONT_FILE_NOT_OPENED;
    vga_load_user_font(block, FONT_FILE_GLYPH_HEIGHT, FONT_FILE_GLYPHS, 0, buffer + FONT_FILE_HEADER_BYTES, 0);
    return filled;
}
