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

// Default contents of DAC registers 0..63: register bits 2, 1, 0 give red,
// green and blue two thirds of full (42), bits 5, 4, 3 one third (21). The
// component whose two-thirds bit is `bit` (4 red, 2 green, 1 blue):
constexpr uint8_t dac_default(uint8_t reg, uint8_t bit) {
    return static_cast<uint8_t>((reg & bit ? 42 : 0) + (reg & bit << 3 ? 21 : 0));
}
constexpr uint8_t DAC_RED_BIT = 4;
constexpr int DAC_TABLE_BYTES = DEFAULT_DAC_REGISTERS * 3;  // red, green, blue each
// The same as a table, for the host's checks.
struct DacTable {
    uint8_t bytes[DAC_TABLE_BYTES];
    constexpr uint8_t operator[](int i) const { return bytes[i]; }
};
constexpr DacTable dac_default_table() {
    DacTable t{};
    for (int i = 0; i < DAC_TABLE_BYTES; ++i) t.bytes[i] = dac_default(static_cast<uint8_t>(i / 3), static_cast<uint8_t>(DAC_RED_BIT >> i % 3));
    return t;
}
inline constexpr DacTable dac_defaults = dac_default_table();

// Text colours 0..15: on an MCGA, colour n shows DAC register n.
constexpr int16_t TEXT_COLOURS = 16;

// Characters that /S reads as ':'.
inline constexpr char COLOUR_SEPARATORS[] = "/.,;-+ ";

// Which adapter the colour commands address, given once at start: a VGA
// (text colours through its attribute palette registers) or an MCGA, which
// has none: there /S and /L set DAC register n for text colour n and /R
// loads the MCGA's own text colours into DAC 0..15.
void select_colour_adapter(bool mcga);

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
// /R: default palette loading on, default DAC 0..63 and palette registers
// (on an MCGA: DAC 0..15, the colours its BIOS gives a text mode).
void restore_palette();
