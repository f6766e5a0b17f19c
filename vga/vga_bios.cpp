// The program's layer over the video BIOS: each operation is exactly one
// INT 10h request. Eight-bit registers take the low byte of an argument,
// sixteen-bit ones all of it; tables go by address in ES:DX.
#include "vga/vga_bios.h"

#include "platform/pc.h"

namespace {

uint8_t low_byte(int16_t value) { return static_cast<uint8_t>(value & 0xFF); }

Regs palette_request(uint8_t subfunction) {
    Regs r = pc_regs();
    r.ah = VIDEO_PALETTE;
    r.al = subfunction;
    return r;
}

Regs special_request(uint8_t subfunction) {
    Regs r = pc_regs();
    r.ah = VIDEO_SPECIAL;
    r.bl = subfunction;
    return r;
}

void point_es_dx_at(Regs& r, const void* table) {
    FarAddress a = pc_near_address(table);
    r.es = a.segment;
    r.dx = a.offset;
}

}  // namespace

void vga_set_dac_register(int16_t reg, int16_t red, int16_t green, int16_t blue) {
    Regs r = palette_request(PALETTE_SET_DAC);
    r.bx = static_cast<uint16_t>(reg);
    r.dh = low_byte(red);
    r.ch = low_byte(green);
    r.cl = low_byte(blue);
    pc_interrupt(INT_VIDEO, r);
}

void vga_set_dac_block(const uint8_t* table, int16_t count) {
    Regs r = palette_request(PALETTE_SET_DAC_BLOCK);
    r.bx = 0;
    r.cx = static_cast<uint16_t>(count);
    point_es_dx_at(r, table);
    pc_interrupt(INT_VIDEO, r);
}

void vga_set_all_palette_registers(const uint8_t* table) {
    Regs r = palette_request(PALETTE_SET_ALL);
    point_es_dx_at(r, table);
    pc_interrupt(INT_VIDEO, r);
}

void vga_set_border(int16_t colour) {
    Regs r = palette_request(PALETTE_SET_BORDER);
    r.bh = low_byte(colour);
    pc_interrupt(INT_VIDEO, r);
}

void vga_sum_to_grey(int16_t first, int16_t count) {
    Regs r = palette_request(PALETTE_SUM_TO_GREY);
    r.bx = static_cast<uint16_t>(first);
    r.cx = static_cast<uint16_t>(count);
    pc_interrupt(INT_VIDEO, r);
}

void vga_default_palette_loading(bool enable) {
    Regs r = special_request(SPECIAL_DEFAULT_PALETTE_LOADING);
    r.al = enable ? LOADING_ENABLE : LOADING_DISABLE;
    pc_interrupt(INT_VIDEO, r);
}

void vga_set_blink(bool on) {
    Regs r = palette_request(PALETTE_TOGGLE_BLINK);
    r.bl = on ? BLINK_ON : BLINK_OFF;
    pc_interrupt(INT_VIDEO, r);
}

void vga_alternate_print_screen() {
    Regs r = special_request(SPECIAL_ALTERNATE_PRINT_SCREEN);
    pc_interrupt(INT_VIDEO, r);
}

void vga_video_refresh(bool on) {
    Regs r = special_request(SPECIAL_VIDEO_REFRESH);
    r.al = on ? REFRESH_ON : REFRESH_OFF;
    pc_interrupt(INT_VIDEO, r);
}
