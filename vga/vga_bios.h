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
