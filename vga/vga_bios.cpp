// The program's layer over the video BIOS: each operation is exactly one
// INT 10h request. Eight-bit registers take the low byte of an argument,
// sixteen-bit ones all of it; tables go by address in ES:DX.
#include "vga/vga_bios.h"

#include "platform/pc.h"

namespace {

uint8_t low_byte(int16_t value) { return static_cast<uint8_t>(value & 0xFF); }

// AH=10h with AL = subfunction; most palette requests need no more.
void palette_request(uint8_t subfunction, uint16_t bx, uint16_t cx, uint16_t dx) {
    pc_request(INT_VIDEO, pc_word(VIDEO_PALETTE, subfunction), bx, cx, dx);
}

// AH=10h with a table in ES:DX.
void palette_table_request(uint8_t subfunction, uint16_t cx, const void* table) {
    pc_request_table(INT_VIDEO, pc_word(VIDEO_PALETTE, subfunction), 0, cx, table);
}

// AH=12h with BL = subfunction and its switch in AL.
void special_request(uint8_t subfunction, uint8_t al) {
    pc_request(INT_VIDEO, pc_word(VIDEO_SPECIAL, al), subfunction, 0, 0);
}

}  // namespace

void vga_set_dac_register(int16_t reg, int16_t red, int16_t green, int16_t blue) {
    palette_request(PALETTE_SET_DAC, static_cast<uint16_t>(reg), pc_word(low_byte(green), low_byte(blue)),
                    pc_word(low_byte(red), 0));
}

void vga_set_dac_block(const uint8_t* table, int16_t count) {
    palette_table_request(PALETTE_SET_DAC_BLOCK, static_cast<uint16_t>(count), table);
}

void vga_set_all_palette_registers(const uint8_t* table) { palette_table_request(PALETTE_SET_ALL, 0, table); }

void vga_set_border(int16_t colour) { palette_request(PALETTE_SET_BORDER, pc_word(low_byte(colour), 0), 0, 0); }

void vga_sum_to_grey(int16_t first, int16_t count) {
    palette_request(PALETTE_SUM_TO_GREY, static_cast<uint16_t>(first), static_cast<uint16_t>(count), 0);
}

void vga_default_palette_loading(bool enable) {
    special_request(SPECIAL_DEFAULT_PALETTE_LOADING, enable ? LOADING_ENABLE : LOADING_DISABLE);
}

void vga_set_blink(bool on) { palette_request(PALETTE_TOGGLE_BLINK, on ? BLINK_ON : BLINK_OFF, 0, 0); }

// AL carries nothing for this request.
void vga_alternate_print_screen() { special_request(SPECIAL_ALTERNATE_PRINT_SCREEN, 0); }

void vga_video_refresh(bool on) { special_request(SPECIAL_VIDEO_REFRESH, on ? REFRESH_ON : REFRESH_OFF); }
