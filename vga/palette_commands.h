// The palette and attribute commands (/B /C /L /P /R /S) and their two
// default tables.
#pragma once

#include <stdint.h>

#include "vga/vga_bios.h"

constexpr int DEFAULT_DAC_REGISTERS = 64;

// Default attribute palette: entry i is the DAC register of text colour i;
// entry 16 is the default overscan (border) value.
inline constexpr uint8_t palette_register_defaults[PALETTE_TABLE_SIZE] = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63, 0,
};

// Default contents of DAC registers 0..63, red, green, blue each.
inline constexpr uint8_t dac_defaults[DEFAULT_DAC_REGISTERS * 3] = {
     0,  0,  0,  0,  0, 42,  0, 42,  0,  0, 42, 42,  // 0..3
    42,  0,  0, 42,  0, 42, 42, 42,  0, 42, 42, 42,  // 4..7
     0,  0, 21,  0,  0, 63,  0, 42, 21,  0, 42, 63,  // 8..11
    42,  0, 21, 42,  0, 63, 42, 42, 21, 42, 42, 63,  // 12..15
     0, 21,  0,  0, 21, 42,  0, 63,  0,  0, 63, 42,  // 16..19
    42, 21,  0, 42, 21, 42, 42, 63,  0, 42, 63, 42,  // 20..23
     0, 21, 21,  0, 21, 63,  0, 63, 21,  0, 63, 63,  // 24..27
    42, 21, 21, 42, 21, 63, 42, 63, 21, 42, 63, 63,  // 28..31
    21,  0,  0, 21,  0, 42, 21, 42,  0, 21, 42, 42,  // 32..35
    63,  0,  0, 63,  0, 42, 63, 42,  0, 63, 42, 42,  // 36..39
    21,  0, 21, 21,  0, 63, 21, 42, 21, 21, 42, 63,  // 40..43
    63,  0, 21, 63,  0, 63, 63, 42, 21, 63, 42, 63,  // 44..47
    21, 21,  0, 21, 21, 42, 21, 63,  0, 21, 63, 42,  // 48..51
    63, 21,  0, 63, 21, 42, 63, 63,  0, 63, 63, 42,  // 52..55
    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63,  // 56..59
    63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63,  // 60..63
};

// Characters that /S reads as ':'.
inline constexpr char COLOUR_SEPARATORS[] = "/.,;-+ ";

// /S n:r:g:b: one text colour.
void set_colour(char* argument);
// /B n: the overscan register, 0..63.
void set_border_colour(char* argument);
// /C: blinking off when the argument begins with '0', else on.
void set_blinking(char* argument);
// /L name: the 16 text colours from a palette file.
void load_palette_file(char* file_name);
// /P: the video BIOS's alternate print-screen routine.
void install_print_screen();
// /R: default palette loading on, default DAC 0..63 and palette registers.
void restore_palette();
