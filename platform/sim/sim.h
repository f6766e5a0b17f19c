// The PC model: the host side of the seam. It holds the state of one PC
// (VGA colour state, BIOS data area, text screen, 640x480x16 framebuffer,
// keyboard, standard input and output, files) and answers the BIOS and DOS
// requests of the program the way a VGA BIOS and DOS do. Every request is
// recorded, with the table bytes it read or wrote, so tests can compare the
// exact register values a routine passes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace sim {

enum class Adapter { VGA, MCGA, EGA, CGA, MDA };
enum class Output { CONSOLE, NUL_DEVICE, FILE };
enum class Input { CONSOLE, FILE };

struct Config {
    Adapter adapter = Adapter::VGA;
    char switch_char = '/';
    bool switch_char_service = true;  // false: DOS 37h answers AL=FFh
    Output output = Output::CONSOLE;
    Input input = Input::CONSOLE;
    bool mode_12h = true;     // false: the BIOS leaves a request for mode 12h undone
    std::string input_bytes;  // standard input when Input::FILE
    std::string directory;    // host folder that DOS file names are relative to
};

// One request as the program made it.
struct Request {
    uint8_t vector = 0;
    Regs in{};
    Regs out{};
    std::vector<uint8_t> table_read;     // bytes the BIOS/DOS read from ES/DS tables
    std::vector<uint8_t> table_written;  // bytes it wrote into the program's buffers

    uint8_t ah() const { return in.ah; }
};

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int DAC_REGISTERS = 256;
constexpr int FONT_BLOCKS = 8;
constexpr int GLYPH_BYTES = 32;  // room for the tallest glyph a block holds

struct OpenFile {
    std::string bytes;
    size_t position = 0;
};

struct Machine {
    Config config;

    // Real-mode memory below 1 MB plus the HMA slack: BIOS data area at
    // 400h, the text screen at B8000h, font tables in the "ROM" at C0000h.
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x110000, 0);

    // VGA colour state.
    uint8_t dac[DAC_REGISTERS][3] = {};
    uint8_t palette[16] = {};
    uint8_t overscan = 0;
    bool blink = true;
    bool refresh_on = true;
    bool alternate_print_screen = false;
    bool video_addressing = true;

    // Character generator: 8 blocks of 256 glyphs, current character height
    // and the block specifier byte (1103h).
    uint8_t fonts[FONT_BLOCKS][256][GLYPH_BYTES] = {};
    uint8_t char_height = 16;
    uint8_t block_specifier = 0;

    // 640x480 framebuffer of colour numbers (mode 12h).
    std::vector<uint8_t> framebuffer = std::vector<uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
    uint32_t framebuffer_writes = 0;  // span/pixel calls from the graphics layer

    // Keyboard: BIOS key words (scan code << 8 | character code).
    std::deque<uint16_t> keyboard;
    int pending_extended_scan = -1;  // second byte of an extended key on DOS 07h

    // Standard input when redirected from a file.
    std::string input;
    size_t input_position = 0;

    // Bytes that reached standard output when it is a file, and the number
    // of bells sounded.
    std::string output;
    int bells = 0;

    std::map<uint16_t, OpenFile> files;  // DOS handle -> file
    uint16_t next_handle = 5;

    std::vector<Request> trace;
    Request* current = nullptr;  // the request being answered
};

// The machine that pc_interrupt and the far memory calls act on.
Machine& machine();

// A fresh machine in text mode 3 with the BIOS defaults, set up by `config`.
void reset(const Config& config = Config{});

// Thrown by DOS function 4Ch: the program has ended.
struct ProgramEnd {
    int status;
};

// Thrown when the program would wait forever (a key read with an empty
// keyboard and no input).
struct Stalled {
    const char* what;
};

// Runs the entry routine on `words` (without the program's name) and returns
// the exit status. The words are copied, since the program may change them.
int run(const std::vector<std::string>& words);

// --- state helpers for tests and tools ---------------------------------

uint8_t bda8(uint16_t offset);
uint16_t bda16(uint16_t offset);
void set_bda8(uint16_t offset, uint8_t value);
void set_bda16(uint16_t offset, uint16_t value);

// Text screen cell at (column, row), both from 0, on page 0.
uint8_t screen_char(int column, int row);
uint8_t screen_attribute(int column, int row);
// One row of the text screen as a string of its characters, trailing
// blanks cut.
std::string screen_line(int row);
void set_cursor(int column, int row);
int cursor_column();
int cursor_row();

// Requests in the trace for `vector` (and function AH when given).
std::vector<Request> requests(uint8_t vector, int ah = -1);

// --- inside the model ----------------------------------------------------

// The segment of the program's own objects (its DS for DOS requests): far
// addresses from pc_near_address lie in it.
constexpr uint16_t PROGRAM_SEGMENT = 0x1000;

// The model's video ROM: the font tables that 1130h points at and the
// static functionality table that 1Bh points at.
constexpr uint16_t ROM_SEGMENT = 0xC000;
constexpr uint16_t ROM_FONT_8X8 = 0x1000;   // 256 glyphs of 8 lines
constexpr uint16_t ROM_FONT_8X14 = 0x1800;  // 256 glyphs of 14 lines
constexpr uint16_t ROM_FONT_8X16 = 0x2600;  // 256 glyphs of 16 lines
constexpr uint16_t ROM_FONT_9X14 = 0x3600;  // 9-dot alternates: end mark only
constexpr uint16_t ROM_FONT_9X16 = 0x3602;
constexpr uint16_t ROM_STATIC_FUNCTIONALITY = 0x3610;

// Host pointer for the program's far address segment:offset, `length`
// bytes; records the bytes as read or prepares them to be written.
const uint8_t* read_table(uint16_t segment, uint16_t offset, size_t length);
void write_table(uint16_t segment, uint16_t offset, const uint8_t* bytes, size_t length);
std::string read_string(uint16_t segment, uint16_t offset);

// Request handlers, one per area (each in its own file).
void video_request(Regs& r);      // INT 10h: video_text.cpp
void palette_request(Regs& r);    // INT 10h AH=10h: video_palette.cpp
void font_request(Regs& r);       // INT 10h AH=11h: video_fonts.cpp
void special_request(Regs& r);    // INT 10h AH=12h: video_palette.cpp
void write_string_request(Regs& r);       // INT 10h AH=13h: video_services.cpp
void state_information_request(Regs& r);  // INT 10h AH=1Bh: video_services.cpp
void keyboard_request(Regs& r);   // INT 16h: keyboard.cpp
void dos_request(Regs& r);        // INT 21h: dos_services.cpp

// Mode set as the BIOS does it (video_text.cpp); loads the default palette
// unless bit 3 of 40:89h is set.
void set_video_mode(uint8_t mode);
// The font a mode set leaves: the ROM 8x16 glyphs in block 0, character
// height 16, block specifier 0 (video_fonts.cpp).
void load_mode_font();
// Loads the default DAC and palette registers (video_palette.cpp).
void load_default_palette(uint8_t mode);
// Teletype output of one character on page 0 (video_text.cpp).
void teletype(uint8_t c);

}  // namespace sim
