// LINES.COM: text mode 3 with 43, 50 or 28 rows, as a user sets it up: the
// scan lines (INT 10h AH=12h BL=30h), the mode set, then a ROM font that
// makes the BIOS recalculate the rows (AX=1112h 8x8, AX=1111h 8x14).
//   LINES 50    400 lines, 8x8 font
//   LINES 43    350 lines, 8x8 font
//   LINES 28    400 lines, 8x14 font
//
// Exit status: 0 done, 1 a missing or other argument.
#include "platform/pc.h"
#include "platform/program.h"
#include "vga/vga_bios.h"

namespace {

constexpr uint8_t SPECIAL_SELECT_SCAN_LINES = 0x30;
constexpr uint8_t SCAN_LINES_350 = 0x01;
constexpr uint8_t SCAN_LINES_400 = 0x02;
constexpr uint8_t MODE_TEXT_80X25 = 0x03;

struct Screen {
    char tens, ones;
    uint8_t scan_lines;
    uint8_t font;  // FONT_LOAD_ROM_8X8 or FONT_LOAD_ROM_8X14
};

constexpr Screen SCREENS[] = {
    {'5', '0', SCAN_LINES_400, FONT_LOAD_ROM_8X8},
    {'4', '3', SCAN_LINES_350, FONT_LOAD_ROM_8X8},
    {'2', '8', SCAN_LINES_400, FONT_LOAD_ROM_8X14},
};

}  // namespace

int program_main(int argc, char** argv) {
    if (argc != 2) return 1;
    for (const Screen& s : SCREENS) {
        if (argv[1][0] != s.tens || argv[1][1] != s.ones || argv[1][2] != '\0') continue;
        pc_request(INT_VIDEO, pc_word(VIDEO_SPECIAL, s.scan_lines), SPECIAL_SELECT_SCAN_LINES, 0, 0);
        pc_request(INT_VIDEO, pc_word(VIDEO_SET_MODE, MODE_TEXT_80X25), 0, 0, 0);
        pc_request(INT_VIDEO, pc_word(VIDEO_FONT, static_cast<uint8_t>(s.font | FONT_RECALCULATE)), 0, 0, 0);
        return 0;
    }
    return 1;
}
