// The palettes that the tests expect, worked out by hand from the colours
// of the schemes (never by the converter under test).
#pragma once

#include <cstdint>
#include <vector>

namespace test {

using Bytes = std::vector<uint8_t>;

// The 16 text colours of a VGA after a mode set, PC order: the bytes of the
// palette file that reproduces the default colours (00h, 15h, 2Ah, 3Fh).
inline const Bytes VGA = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x2A, 0x00, 0x00, 0x2A, 0x2A, 0x2A, 0x00, 0x00, 0x2A,
    0x00, 0x2A, 0x2A, 0x15, 0x00, 0x2A, 0x2A, 0x2A, 0x15, 0x15, 0x15, 0x15, 0x15, 0x3F, 0x15, 0x3F,
    0x15, 0x15, 0x3F, 0x3F, 0x3F, 0x15, 0x15, 0x3F, 0x15, 0x3F, 0x3F, 0x3F, 0x15, 0x3F, 0x3F, 0x3F,
};

// The same colours as a terminal lists them (0 black, 1 red, 2 green, 3 the
// VGA's brown, 4 blue, ...), in 8 bits.
inline const char* const VGA_TERMINAL_HEX[16] = {
    "000000", "aa0000", "00aa00", "aa5500", "0000aa", "aa00aa", "00aaaa", "aaaaaa",
    "555555", "ff5555", "55ff55", "ffff55", "5555ff", "ff55ff", "55ffff", "ffffff",
};
// And in PC order, as an image palette lists them.
inline const char* const VGA_PC_DECIMAL[16] = {
    "0 0 0",     "0 0 170",   "0 170 0",   "0 170 170", "170 0 0",   "170 0 170", "170 85 0",   "170 170 170",
    "85 85 85", "85 85 255", "85 255 85", "85 255 255", "255 85 85", "255 85 255", "255 255 85", "255 255 255",
};

// Each 8-bit component v as (v * 63 + 127) / 255, entry i from terminal
// colour [0,4,2,6,1,5,3,7,8,12,10,14,9,13,11,15][i]; worked out by hand.
inline const Bytes CAMPBELL = {
    0x03, 0x03, 0x03,  //  0 black      0C0C0C: 12 -> 3
    0x00, 0x0E, 0x36,  //  1 blue       0037DA: 55 -> 14, 218 -> 54
    0x05, 0x28, 0x03,  //  2 green      13A10E
    0x0E, 0x25, 0x37,  //  3 cyan       3A96DD
    0x31, 0x04, 0x08,  //  4 red        C50F1F
    0x22, 0x06, 0x26,  //  5 purple     881798
    0x30, 0x27, 0x00,  //  6 yellow     C19C00
    0x32, 0x32, 0x32,  //  7 white      CCCCCC
    0x1D, 0x1D, 0x1D,  //  8 br. black  767676
    0x0F, 0x1E, 0x3F,  //  9 br. blue   3B78FF
    0x05, 0x31, 0x03,  // 10 br. green  16C60C
    0x18, 0x35, 0x35,  // 11 br. cyan   61D6D6
    0x39, 0x12, 0x15,  // 12 br. red    E74856: 231 -> 57, 72 -> 18, 86 -> 21
    0x2C, 0x00, 0x27,  // 13 br. purple B4009E
    0x3E, 0x3C, 0x29,  // 14 br. yellow F9F1A5
    0x3C, 0x3C, 0x3C,  // 15 br. white  F2F2F2
};

// Solarized dark in its terminal mapping.
inline const Bytes SOLARIZED = {
    0x02, 0x0D, 0x10,  //  0 base02  073642
    0x09, 0x22, 0x34,  //  1 blue    268bd2
    0x21, 0x26, 0x00,  //  2 green   859900
    0x0A, 0x28, 0x26,  //  3 cyan    2aa198
    0x36, 0x0C, 0x0C,  //  4 red     dc322f
    0x34, 0x0D, 0x20,  //  5 magenta d33682
    0x2D, 0x22, 0x00,  //  6 yellow  b58900
    0x3B, 0x39, 0x35,  //  7 base2   eee8d5
    0x00, 0x0B, 0x0D,  //  8 base03  002b36
    0x20, 0x25, 0x25,  //  9 base0   839496
    0x16, 0x1B, 0x1D,  // 10 base01  586e75
    0x24, 0x28, 0x28,  // 11 base1   93a1a1
    0x32, 0x13, 0x05,  // 12 orange  cb4b16
    0x1B, 0x1C, 0x30,  // 13 violet  6c71c4
    0x19, 0x1E, 0x20,  // 14 base00  657b83
    0x3F, 0x3D, 0x38,  // 15 base3   fdf6e3
};

// Solarized as a base16 scheme: terminal colours from base
// 0,8,B,A,D,E,C,5, 3,8,B,A,D,E,C,7, so bright 9..14 repeat normal 1..6.
inline const Bytes SOLARIZED_BASE16 = {
    0x00, 0x0B, 0x0D,  //  0 base00 002b36
    0x09, 0x22, 0x34,  //  1 base0D 268bd2
    0x21, 0x26, 0x00,  //  2 base0B 859900
    0x0A, 0x28, 0x26,  //  3 base0C 2aa198
    0x36, 0x0C, 0x0C,  //  4 base08 dc322f
    0x1B, 0x1C, 0x30,  //  5 base0E 6c71c4
    0x2D, 0x22, 0x00,  //  6 base0A b58900
    0x24, 0x28, 0x28,  //  7 base05 93a1a1
    0x19, 0x1E, 0x20,  //  8 base03 657b83
    0x09, 0x22, 0x34,  //  9 base0D
    0x21, 0x26, 0x00,  // 10 base0B
    0x0A, 0x28, 0x26,  // 11 base0C
    0x36, 0x0C, 0x0C,  // 12 base08
    0x1B, 0x1C, 0x30,  // 13 base0E
    0x2D, 0x22, 0x00,  // 14 base0A
    0x3F, 0x3D, 0x38,  // 15 base07 fdf6e3
};

}  // namespace test
