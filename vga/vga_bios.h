// The program's layer over the video BIOS (INT 10h) and the BIOS data area.
// Each operation is one BIOS request with fixed register values; none keeps
// state, checks its arguments or reports an error.
#pragma once

#include <stdint.h>

// Video BIOS functions and subfunctions, named once.
constexpr uint8_t VIDEO_SET_MODE = 0x00;
constexpr uint8_t VIDEO_SET_CURSOR = 0x02;
constexpr uint8_t VIDEO_GET_CURSOR = 0x03;
constexpr uint8_t VIDEO_SCROLL_UP = 0x06;
constexpr uint8_t VIDEO_READ_CHAR_ATTRIBUTE = 0x08;
constexpr uint8_t VIDEO_TELETYPE = 0x0E;
constexpr uint8_t VIDEO_GET_MODE = 0x0F;
constexpr uint8_t VIDEO_PALETTE = 0x10;
constexpr uint8_t VIDEO_FONT = 0x11;
constexpr uint8_t VIDEO_SPECIAL = 0x12;
constexpr uint8_t VIDEO_WRITE_STRING = 0x13;
constexpr uint8_t VIDEO_DISPLAY_COMBINATION = 0x1A;
constexpr uint8_t VIDEO_STATE_INFORMATION = 0x1B;

// AH=10h subfunctions (AL).
constexpr uint8_t PALETTE_SET_REGISTER = 0x00;
constexpr uint8_t PALETTE_SET_BORDER = 0x01;
constexpr uint8_t PALETTE_SET_ALL = 0x02;
constexpr uint8_t PALETTE_TOGGLE_BLINK = 0x03;
constexpr uint8_t PALETTE_GET_REGISTER = 0x07;
constexpr uint8_t PALETTE_GET_BORDER = 0x08;
constexpr uint8_t PALETTE_GET_ALL = 0x09;
constexpr uint8_t PALETTE_SET_DAC = 0x10;
constexpr uint8_t PALETTE_SET_DAC_BLOCK = 0x12;
constexpr uint8_t PALETTE_GET_DAC = 0x15;
constexpr uint8_t PALETTE_GET_DAC_BLOCK = 0x17;
constexpr uint8_t PALETTE_SUM_TO_GREY = 0x1B;

// AH=12h subfunctions (BL).
constexpr uint8_t SPECIAL_EGA_INFORMATION = 0x10;
constexpr uint8_t SPECIAL_ALTERNATE_PRINT_SCREEN = 0x20;
constexpr uint8_t SPECIAL_DEFAULT_PALETTE_LOADING = 0x31;
constexpr uint8_t SPECIAL_VIDEO_ADDRESSING = 0x32;
constexpr uint8_t SPECIAL_VIDEO_REFRESH = 0x36;

// Register values of the switches above (AL of 12h/31h, 12h/32h and
// 12h/36h; BL of 1003h), and the AL that AH=12h answers when it knows the
// request.
constexpr uint8_t LOADING_ENABLE = 0x00;
constexpr uint8_t LOADING_DISABLE = 0x01;
constexpr uint8_t ADDRESSING_ENABLE = 0x00;
constexpr uint8_t ADDRESSING_DISABLE = 0x01;
constexpr uint8_t REFRESH_ON = 0x00;
constexpr uint8_t REFRESH_OFF = 0x01;
constexpr uint8_t BLINK_OFF = 0x00;
constexpr uint8_t BLINK_ON = 0x01;
constexpr uint8_t SPECIAL_SUPPORTED = 0x12;

// A palette table: palette registers 0..15, then the overscan register.
constexpr int PALETTE_TABLE_SIZE = 17;

// ---- operations the commands use ----------------------------------------

void vga_set_dac_register(int16_t reg, int16_t red, int16_t green, int16_t blue);
void vga_set_dac_block(const uint8_t* table, int16_t count);
void vga_set_all_palette_registers(const uint8_t* table);
void vga_set_border(int16_t colour);
void vga_sum_to_grey(int16_t first, int16_t count);
void vga_default_palette_loading(bool enable);
void vga_set_blink(bool on);
void vga_alternate_print_screen();
void vga_video_refresh(bool on);

// ---- further services: readers, fonts, BIOS data area --------------------

#include "platform/pc.h"  // FarAddress

// AH=11h subfunctions (AL). A ROM font loader's AL with FONT_RECALCULATE
// added also sets the character height to the font's.
constexpr uint8_t FONT_LOAD_USER = 0x00;
constexpr uint8_t FONT_LOAD_ROM_8X14 = 0x01;
constexpr uint8_t FONT_LOAD_ROM_8X8 = 0x02;
constexpr uint8_t FONT_SET_BLOCK_SPECIFIER = 0x03;
constexpr uint8_t FONT_LOAD_ROM_8X16 = 0x04;
constexpr uint8_t FONT_RECALCULATE = 0x10;
constexpr uint8_t FONT_GET_INFORMATION = 0x30;

// 1130h selectors (BH).
constexpr uint8_t FONT_POINTER_INT_1F = 0x00;
constexpr uint8_t FONT_POINTER_INT_43 = 0x01;
constexpr uint8_t FONT_POINTER_ROM_8X14 = 0x02;
constexpr uint8_t FONT_POINTER_ROM_8X8 = 0x03;
constexpr uint8_t FONT_POINTER_ROM_8X8_TOP = 0x04;
constexpr uint8_t FONT_POINTER_ROM_9X14 = 0x05;
constexpr uint8_t FONT_POINTER_ROM_8X16 = 0x06;
constexpr uint8_t FONT_POINTER_ROM_9X16 = 0x07;

// AH=13h write modes (AL): bit 0 moves the cursor, bit 1 takes
// character/attribute pairs.
constexpr uint8_t WRITE_STRING_MOVE_CURSOR = 0x01;
constexpr uint8_t WRITE_STRING_PAIRS = 0x02;

// Sizes of the tables these services pass.
constexpr int16_t DAC_BLOCK_READ_REGISTERS = 255;  // registers 0..254
constexpr uint16_t DAC_BLOCK_READ_BYTES = 3 * DAC_BLOCK_READ_REGISTERS;
constexpr uint16_t STATE_INFO_BYTES = 64;

// Font file: a header that is skipped, then 255 glyphs of 16 lines for
// codes 0..254. The loader reads at most FONT_FILE_BUFFER_BYTES of it.
constexpr uint16_t FONT_FILE_HEADER_BYTES = 8;
constexpr int16_t FONT_FILE_GLYPH_HEIGHT = 16;
constexpr int16_t FONT_FILE_GLYPHS = 255;
constexpr uint16_t FONT_FILE_BUFFER_BYTES = 5000;

constexpr int16_t FONT_FILE_NOT_OPENED = -1;

// Registers.
void vga_set_palette_register(int16_t reg, int16_t value);
uint8_t vga_get_palette_register(int16_t reg);
uint8_t vga_get_border();
void vga_get_all_palette_registers(uint8_t (&buffer)[PALETTE_TABLE_SIZE]);
// Stores each component of DAC register `reg` widened to 0..63.
void vga_get_dac_register(int16_t reg, int16_t* red, int16_t* green, int16_t* blue);
// Reads registers 0..254 (register 255 is left out).
void vga_get_dac_block(uint8_t (&buffer)[DAC_BLOCK_READ_BYTES]);
void vga_video_addressing(bool enable);

// Fonts. recalc nonzero (ROM loaders) or equal to 1 (user font) also sets
// the character height.
void vga_load_rom_font_8x8(int16_t block, int16_t recalc);
void vga_load_rom_font_8x14(int16_t block, int16_t recalc);
void vga_load_rom_font_8x16(int16_t block, int16_t recalc);
void vga_set_block_specifier(int16_t clear_block, int16_t set_block);
void vga_load_user_font(int16_t block, int16_t height, int16_t count, int16_t first,
                        const uint8_t* table, int16_t recalc);
// Code `code` of block 0 takes `bitmap`, one byte per line of the current
// character height.
void vga_define_char(int16_t code, const uint8_t* bitmap);
uint16_t vga_get_char_height();
FarAddress vga_get_font_pointer(int16_t selector);
FarAddress vga_get_rom_font_8x8();
FarAddress vga_get_rom_font_8x14();
FarAddress vga_get_rom_font_8x16();
// Loads glyphs 0..254 of `block` from a font file read into `buffer`.
// Returns FONT_FILE_NOT_OPENED, or the number of bytes read.
int16_t vga_load_font_file(int16_t block, const char* name, uint8_t (&buffer)[FONT_FILE_BUFFER_BYTES]);

// Text.
// The cursor of the active page, column and row counted from 0 (AH=03h,
// AH=02h). Placing it checks nothing: the callers know the screen.
struct TextCell {
    uint8_t column;
    uint8_t row;
};
TextCell vga_get_cursor();
void vga_set_cursor(uint8_t column, uint8_t row);
// Writes `text` at (column, row) of the active page; the cursor moves past it.
void vga_write_string(int16_t column, int16_t row, int16_t attribute, const char* text);
// The attribute at the cursor of the active page.
uint8_t vga_read_attribute();
void vga_get_state_info(uint8_t (&buffer)[STATE_INFO_BYTES]);

// BIOS data area.
uint8_t vga_active_page();
uint8_t vga_text_columns();
uint16_t vga_text_rows();
uint16_t vga_crtc_port();
