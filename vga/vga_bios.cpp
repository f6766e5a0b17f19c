#include "vga/vga_bios.h"

#include "platform/pc.h"

void vga_set_dac_register(int16_t, int16_t, int16_t, int16_t) {}
void vga_set_dac_block(const uint8_t*, int16_t) {}
void vga_set_all_palette_registers(const uint8_t*) {}
void vga_set_border(int16_t) {}
void vga_sum_to_grey(int16_t, int16_t) {}
void vga_default_palette_loading(bool) {}
void vga_set_blink(bool) {}
void vga_alternate_print_screen() {}
void vga_video_refresh(bool) {}
