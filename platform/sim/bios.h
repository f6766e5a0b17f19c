// What the model's PC holds, written down from the hardware's own
// documentation (the IBM VGA technical reference and BIOS interface, the PC
// BIOS data area, Ralf Brown's interrupt list), never taken from the
// program: the model is a witness of what KROMAT does to a PC, so a wrong
// table in the program must not become the model's table too.
#pragma once

#include <cstdint>

namespace sim {

// ---- memory -------------------------------------------------------------

constexpr uint16_t BIOS_DATA_SEGMENT = 0x0040;
constexpr uint16_t COLOUR_TEXT_SEGMENT = 0xB800;
constexpr uint16_t MONO_TEXT_SEGMENT = 0xB000;

// BIOS data area, offsets in segment 40h.
constexpr uint16_t BDA_EQUIPMENT = 0x10;
constexpr uint16_t BDA_VIDEO_MODE = 0x49;
constexpr uint16_t BDA_TEXT_COLUMNS = 0x4A;
constexpr uint16_t BDA_PAGE_START = 0x4E;
constexpr uint16_t BDA_CURSOR_POSITIONS = 0x50;  // 8 pages, column then row
constexpr uint16_t BDA_ACTIVE_PAGE = 0x62;
constexpr uint16_t BDA_CRTC_PORT = 0x63;
constexpr uint16_t BDA_MODE_SELECT = 0x65;
constexpr uint16_t BDA_TEXT_ROWS_MINUS_ONE = 0x84;  // EGA and later; 0 on CGA and MDA
constexpr uint16_t BDA_CHAR_HEIGHT = 0x85;          // scan lines a character, 16 bits
constexpr uint16_t BDA_VIDEO_FLAGS = 0x89;

constexpr uint16_t EQUIPMENT_VIDEO_COLOUR_80 = 0x0020;
constexpr uint16_t EQUIPMENT_VIDEO_MONO = 0x0030;
constexpr uint8_t MODE_SELECT_BLINK = 0x20;           // 40:65h bit 5
constexpr uint8_t VIDEO_FLAGS_NO_PALETTE_LOAD = 0x08;  // 40:89h bit 3
// 40:89h bits 7 and 4: the scan lines of the next text mode set, 200 (bit 7),
// 400 (bit 4) or, with neither, 350. A VGA starts with 400.
constexpr uint8_t VIDEO_FLAGS_200_LINES = 0x80;
constexpr uint8_t VIDEO_FLAGS_400_LINES = 0x10;
constexpr uint8_t VIDEO_FLAGS_SCAN_LINES = VIDEO_FLAGS_200_LINES | VIDEO_FLAGS_400_LINES;
constexpr uint8_t MODE_SELECT_AFTER_MODE_SET = 0x29;   // 80 columns, video on, blink
constexpr uint16_t CRTC_COLOUR = 0x3D4;
constexpr uint16_t CRTC_MONO = 0x3B4;

// ---- video modes ---------------------------------------------------------

constexpr uint8_t MODE_TEXT_40 = 0x01;
constexpr uint8_t MODE_TEXT_80 = 0x03;
constexpr uint8_t MODE_TEXT_MONO = 0x07;
constexpr uint8_t MODE_GRAPHICS_640X480 = 0x12;
constexpr uint8_t MODE_GRAPHICS_320X200_256 = 0x13;
constexpr uint8_t MODE_KEEP_MEMORY = 0x80;  // AL bit 7 of a mode set
constexpr uint8_t MODE_NUMBER = 0x7F;
constexpr int TEXT_ROWS = 25;
constexpr int GRAPHICS_TEXT_ROWS = 30;  // 480 lines of 16
constexpr int GRAPHICS_SCAN_LINES = 480;
// A text mode set loads the ROM font that gives 25 rows on its scan lines:
// 8x16 on 400, 8x14 on 350, 8x8 on 200.
constexpr uint8_t CHAR_HEIGHT_400_LINES = 16;
constexpr uint8_t CHAR_HEIGHT_350_LINES = 14;
constexpr uint8_t CHAR_HEIGHT_200_LINES = 8;

// ---- INT 10h ------------------------------------------------------------

namespace video {
constexpr uint8_t SET_MODE = 0x00;
constexpr uint8_t SET_CURSOR = 0x02;
constexpr uint8_t GET_CURSOR = 0x03;
constexpr uint8_t SCROLL_UP = 0x06;
constexpr uint8_t READ_CHAR_ATTRIBUTE = 0x08;
constexpr uint8_t WRITE_CHAR_ATTRIBUTE = 0x09;
constexpr uint8_t TELETYPE = 0x0E;
constexpr uint8_t GET_MODE = 0x0F;
constexpr uint8_t PALETTE = 0x10;
constexpr uint8_t FONT = 0x11;
constexpr uint8_t SPECIAL = 0x12;
constexpr uint8_t WRITE_STRING = 0x13;
constexpr uint8_t DISPLAY_COMBINATION = 0x1A;
constexpr uint8_t STATE_INFORMATION = 0x1B;
}  // namespace video

// AH=10h, AL =
namespace palette {
constexpr uint8_t SET_REGISTER = 0x00;
constexpr uint8_t SET_BORDER = 0x01;
constexpr uint8_t SET_ALL = 0x02;
constexpr uint8_t TOGGLE_BLINK = 0x03;
constexpr uint8_t GET_REGISTER = 0x07;
constexpr uint8_t GET_BORDER = 0x08;
constexpr uint8_t GET_ALL = 0x09;
constexpr uint8_t SET_DAC = 0x10;
constexpr uint8_t SET_DAC_BLOCK = 0x12;
constexpr uint8_t GET_DAC = 0x15;
constexpr uint8_t GET_DAC_BLOCK = 0x17;
constexpr uint8_t SUM_TO_GREY = 0x1B;
constexpr uint8_t BLINK_OFF = 0x00;       // BL of 1003h
constexpr uint8_t OVERSCAN_INDEX = 0x11;  // attribute controller index of the overscan register
constexpr int TABLE_SIZE = 17;            // 1002h/1009h: 16 registers, then the overscan
}  // namespace palette

// AH=11h, AL =
namespace font {
constexpr uint8_t LOAD_USER = 0x00;
constexpr uint8_t LOAD_ROM_8X14 = 0x01;
constexpr uint8_t LOAD_ROM_8X8 = 0x02;
constexpr uint8_t SET_BLOCK_SPECIFIER = 0x03;
constexpr uint8_t LOAD_ROM_8X16 = 0x04;
constexpr uint8_t RECALCULATE = 0x10;  // added to a loader: also sets the character height
constexpr uint8_t GET_INFORMATION = 0x30;
// 1130h, BH =
constexpr uint8_t POINTER_INT_1F = 0x00;
constexpr uint8_t POINTER_INT_43 = 0x01;
constexpr uint8_t POINTER_ROM_8X14 = 0x02;
constexpr uint8_t POINTER_ROM_8X8 = 0x03;
constexpr uint8_t POINTER_ROM_8X8_TOP = 0x04;
constexpr uint8_t POINTER_ROM_9X14 = 0x05;
constexpr uint8_t POINTER_ROM_8X16 = 0x06;
constexpr uint8_t POINTER_ROM_9X16 = 0x07;
}  // namespace font

// AH=12h, BL =; the switches take AL = SWITCH_ON or SWITCH_OFF.
namespace special {
constexpr uint8_t EGA_INFORMATION = 0x10;
constexpr uint8_t SELECT_SCAN_LINES = 0x30;  // AL = SCAN_LINES_200, _350 or _400
constexpr uint8_t SCAN_LINES_200 = 0x00;
constexpr uint8_t SCAN_LINES_350 = 0x01;
constexpr uint8_t SCAN_LINES_400 = 0x02;
constexpr uint8_t ALTERNATE_PRINT_SCREEN = 0x20;
constexpr uint8_t DEFAULT_PALETTE_LOADING = 0x31;
constexpr uint8_t VIDEO_ADDRESSING = 0x32;
constexpr uint8_t VIDEO_REFRESH = 0x36;
constexpr uint8_t SWITCH_ON = 0x00;   // loading enabled, addressing on, refresh on
constexpr uint8_t SWITCH_OFF = 0x01;
constexpr uint8_t SUPPORTED = 0x12;   // AL after a request the BIOS knows
}  // namespace special

// AX=1A00h: AL = 1Ah and the active display in BL.
constexpr uint8_t DISPLAY_COMBINATION_GET = 0x00;
constexpr uint8_t DISPLAY_COMBINATION_SUPPORTED = 0x1A;
constexpr uint8_t DISPLAY_VGA_MONO = 0x07;
constexpr uint8_t DISPLAY_VGA_COLOUR = 0x08;
constexpr uint8_t DISPLAY_MCGA_COLOUR = 0x0C;

// AH=13h, AL bits.
constexpr uint8_t WRITE_STRING_MOVE_CURSOR = 0x01;
constexpr uint8_t WRITE_STRING_PAIRS = 0x02;

constexpr int STATE_TABLE_SIZE = 64;  // AH=1Bh

// ---- the default palette of the 16-colour modes (3 and 12h) ---------------

// Attribute palette registers 0..15: the EGA's colours, brown (6) taken
// from register 14h, the bright ones from 38h..3Fh; the overscan is 0.
constexpr uint8_t DEFAULT_PALETTE_REGISTERS[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                   0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr uint8_t DEFAULT_OVERSCAN = 0x00;

// DAC registers 0..63 of the 16-colour modes: register bits rgbRGB, the
// capitals two thirds (2Ah) of a component, the small ones one third (15h).
// Registers 64..255 are not loaded.
constexpr int DEFAULT_DAC_REGISTERS = 64;
constexpr uint8_t DEFAULT_DAC[DEFAULT_DAC_REGISTERS][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},  // 00h
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x2A, 0x00}, {0x2A, 0x2A, 0x2A},  // 04h
    {0x00, 0x00, 0x15}, {0x00, 0x00, 0x3F}, {0x00, 0x2A, 0x15}, {0x00, 0x2A, 0x3F},  // 08h
    {0x2A, 0x00, 0x15}, {0x2A, 0x00, 0x3F}, {0x2A, 0x2A, 0x15}, {0x2A, 0x2A, 0x3F},  // 0Ch
    {0x00, 0x15, 0x00}, {0x00, 0x15, 0x2A}, {0x00, 0x3F, 0x00}, {0x00, 0x3F, 0x2A},  // 10h
    {0x2A, 0x15, 0x00}, {0x2A, 0x15, 0x2A}, {0x2A, 0x3F, 0x00}, {0x2A, 0x3F, 0x2A},  // 14h
    {0x00, 0x15, 0x15}, {0x00, 0x15, 0x3F}, {0x00, 0x3F, 0x15}, {0x00, 0x3F, 0x3F},  // 18h
    {0x2A, 0x15, 0x15}, {0x2A, 0x15, 0x3F}, {0x2A, 0x3F, 0x15}, {0x2A, 0x3F, 0x3F},  // 1Ch
    {0x15, 0x00, 0x00}, {0x15, 0x00, 0x2A}, {0x15, 0x2A, 0x00}, {0x15, 0x2A, 0x2A},  // 20h
    {0x3F, 0x00, 0x00}, {0x3F, 0x00, 0x2A}, {0x3F, 0x2A, 0x00}, {0x3F, 0x2A, 0x2A},  // 24h
    {0x15, 0x00, 0x15}, {0x15, 0x00, 0x3F}, {0x15, 0x2A, 0x15}, {0x15, 0x2A, 0x3F},  // 28h
    {0x3F, 0x00, 0x15}, {0x3F, 0x00, 0x3F}, {0x3F, 0x2A, 0x15}, {0x3F, 0x2A, 0x3F},  // 2Ch
    {0x15, 0x15, 0x00}, {0x15, 0x15, 0x2A}, {0x15, 0x3F, 0x00}, {0x15, 0x3F, 0x2A},  // 30h
    {0x3F, 0x15, 0x00}, {0x3F, 0x15, 0x2A}, {0x3F, 0x3F, 0x00}, {0x3F, 0x3F, 0x2A},  // 34h
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},  // 38h
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F},  // 3Ch
};

// ---- the MCGA ---------------------------------------------------------------

// The MCGA has no attribute palette registers: text colour n shows DAC
// register n. Of AX=1000h its BIOS serves only BX=0712h (a setting of the
// 2-colour mode 11h, nothing the model keeps), and it knows none of 1001h,
// 1002h or 1007h-1009h (border and palette registers). The rest of AH=10h
// that the model answers, 1003h and AH=12h are PS/2 BIOS services it has.
constexpr uint16_t MCGA_ONLY_PALETTE_REGISTER_REQUEST = 0x0712;

// What a text mode set loads into DAC 0..31 of an MCGA: the 16 colours of
// the CGA (dark yellow turned brown: green one third), then 16 greys from
// black to white. The rest of the 256-colour set is not modelled.
constexpr int MCGA_TEXT_DAC_REGISTERS = 32;
constexpr uint8_t MCGA_TEXT_DAC[MCGA_TEXT_DAC_REGISTERS][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},  // black blue green cyan
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},  // red magenta brown grey
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},  // the bright ones
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F},
    {0x00, 0x00, 0x00}, {0x05, 0x05, 0x05}, {0x08, 0x08, 0x08}, {0x0B, 0x0B, 0x0B},  // greys
    {0x0E, 0x0E, 0x0E}, {0x11, 0x11, 0x11}, {0x14, 0x14, 0x14}, {0x18, 0x18, 0x18},
    {0x1C, 0x1C, 0x1C}, {0x20, 0x20, 0x20}, {0x24, 0x24, 0x24}, {0x28, 0x28, 0x28},
    {0x2D, 0x2D, 0x2D}, {0x32, 0x32, 0x32}, {0x38, 0x38, 0x38}, {0x3F, 0x3F, 0x3F},
};

// The DAC keeps six bits of each component.
constexpr uint8_t DAC_COMPONENT_BITS = 0x3F;
constexpr uint8_t dac_component(uint8_t byte) { return byte & DAC_COMPONENT_BITS; }

}  // namespace sim
