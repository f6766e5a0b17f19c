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
#include "platform/sim/bios.h"

namespace sim {

// VGA_MONO: a VGA with a monochrome display (1A00h answers BL=07h).
enum class Adapter { VGA, VGA_MONO, MCGA, EGA, CGA, MDA };
inline bool is_vga(Adapter a) { return a == Adapter::VGA || a == Adapter::VGA_MONO; }
enum class Output { CONSOLE, NUL_DEVICE, FILE };
enum class Input { CONSOLE, FILE };

struct Config {
    Adapter adapter = Adapter::VGA;
    char switch_char = '/';           // '\0': DOS 37h answers DL=0
    bool switch_char_service = true;  // false: DOS 37h answers AL=FFh
    Output output = Output::CONSOLE;
    Input input = Input::CONSOLE;
    bool mode_12h = true;     // false: the BIOS leaves a request for mode 12h undone
    std::string input_bytes;  // standard input when Input::FILE
    std::string directory;    // host folder that DOS file names are relative to
    bool confine_files = false;  // true: only plain names inside `directory` open
    // Files that DOS finds before the host folder: upper-case name -> bytes.
    std::map<std::string, std::string> files;
    bool file_reads_fail = false;  // every read from a file sets the carry
    // A disk file read hands out at most this many bytes a call (0: all
    // that are asked for), as DOS may before the end of a file.
    uint16_t file_read_chunk = 0;
    bool break_checking = false;   // BREAK=ON: every DOS call checks for Ctrl-C

    bool operator==(const Config&) const = default;
};

// One request as the program made it.
struct Request {
    uint8_t vector = 0;
    Regs in{};
    Regs out{};
    std::vector<uint8_t> table_read;     // bytes the BIOS/DOS read from ES/DS tables
    std::vector<uint8_t> table_written;  // bytes it wrote into the program's buffers

    uint8_t ah() const { return in.ah; }
    bool operator==(const Request& other) const;
};

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int DAC_REGISTERS = 256;
constexpr int FONT_BLOCKS = 8;
constexpr int GLYPH_BYTES = 32;  // room for the tallest glyph a block holds

struct OpenFile {
    std::string bytes;
    size_t position = 0;
    uint16_t device = 0;  // device information word of a character device; 0: a file

    bool operator==(const OpenFile&) const = default;
};

struct Machine {
    Config config;

    // Real-mode memory below 1 MB plus the HMA slack: BIOS data area at
    // 400h, the text screen at B8000h, font tables in the "ROM" at C0000h.
    // The model changes it only through memory_at() (the far memory calls
    // and read_table/write_table use it), which notes the pages a reset
    // must copy back; tests read it directly.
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
    uint8_t block_specifier = 0;
    // Scan lines of the current mode (the character height is the BIOS's,
    // at 40:85h).
    int scan_lines = 400;

    // 640x480 framebuffer of colour numbers (mode 12h).
    std::vector<uint8_t> framebuffer = std::vector<uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
    uint32_t framebuffer_writes = 0;  // span/pixel calls from the graphics layer

    // Keyboard: BIOS key words (scan code << 8 | character code) in the
    // BIOS buffer, and the keys the user types only once the program waits
    // for one (one at a time, each when a read finds the buffer empty).
    std::deque<uint16_t> keyboard;
    std::deque<uint16_t> typed_later;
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

    // A Ctrl-Break the BIOS saw (it stores key word 0 and tells DOS, which
    // notices it at its next check).
    bool break_pending = false;
    // Set when DOS ended the program for a Ctrl-C or Ctrl-Break, and the
    // INT 23h vector as the program left it (DOS then puts back its own).
    bool ended_by_break = false;
    uint16_t break_vector_segment_at_end = 0;
    uint16_t break_vector_offset_at_end = 0;

    std::vector<Request> trace;
    // The request being answered, as an index into the trace: requests nest
    // while the program's Ctrl-C handler runs inside a DOS call.
    long current = -1;

    // Every part of the state, so a test can tell a reset machine from a fresh one.
    bool operator==(const Machine&) const = default;
};

// The machine that pc_interrupt and the far memory calls act on.
Machine& machine();

// A fresh machine in text mode 3 with the BIOS defaults, set up by `config`.
// The machine's memory is reused and its start state copied, which is fast
// enough for a fuzz target to reset it for every input.
void reset(const Config& config = Config{});
// The same machine built from nothing, with new memory and the BIOS's set-up
// run again: what reset() must equal.
void rebuild(const Config& config = Config{});

// Thrown by DOS function 4Ch: the program has ended.
struct ProgramEnd {
    int status;
};

// Thrown when the program would wait forever (a key read with an empty
// keyboard and no input).
struct Stalled {
    const char* what;
};

// A read that waits for a key: when the buffer is empty, the next key the
// user types later arrives (keyboard.cpp); false when none will.
bool key_arrives();

// Runs the entry routine on `words` (without the program's name) and returns
// the exit status. The words are copied, since the program may change them.
int run(const std::vector<std::string>& words);
// Runs the program the way DOS starts it: `psp_tail` is what PSP:80h..FFh
// holds (length byte, text, CR; cut or padded to 128 bytes), split into
// words by the DOS start-up's own code.
int run_tail(const std::string& psp_tail);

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

// Where the model pretends code lies: the program's INT 23h entry
// (pc_break_entry) and DOS's own Ctrl-C handler, which ends the program.
constexpr uint16_t PROGRAM_BREAK_ENTRY_SEGMENT = 0x1FFF;
constexpr uint16_t PROGRAM_BREAK_ENTRY_OFFSET = 0x0010;
constexpr uint16_t DOS_BREAK_HANDLER_SEGMENT = 0x0070;
constexpr uint16_t DOS_BREAK_HANDLER_OFFSET = 0x0123;

// The interrupt vector table at 0000:0000, four bytes a vector.
constexpr uint8_t VECTOR_CTRL_BREAK = 0x23;  // DOS calls it on Ctrl-C
uint16_t vector_offset(uint8_t vector);
uint16_t vector_segment(uint8_t vector);
void set_vector(uint8_t vector, uint16_t segment, uint16_t offset);

// The model's video ROM: the font tables that 1130h points at and the
// static functionality table that 1Bh points at.
constexpr uint16_t ROM_SEGMENT = 0xC000;
constexpr uint16_t ROM_FONT_8X8 = 0x1000;   // 256 glyphs of 8 lines
constexpr uint16_t ROM_FONT_8X14 = 0x1800;  // 256 glyphs of 14 lines
constexpr uint16_t ROM_FONT_8X16 = 0x2600;  // 256 glyphs of 16 lines
constexpr uint16_t ROM_FONT_9X14 = 0x3600;  // 9-dot alternates: end mark only
constexpr uint16_t ROM_FONT_9X16 = 0x3602;
constexpr uint16_t ROM_STATIC_FUNCTIONALITY = 0x3610;

// Host pointer to `length` bytes of memory at a linear address, noted for
// the next reset.
uint8_t* memory_at(uint32_t linear, size_t length);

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
// DOS noticed a Ctrl-C: INT 23h as DOS makes it (dos_services.cpp).
void ctrl_break();

// Mode set as the BIOS does it (video_text.cpp); loads the default palette
// unless bit 3 of 40:89h is set.
void set_video_mode(uint8_t mode);
// The font a mode set leaves: the ROM glyphs of `height` (8, 14 or 16) in
// block 0, that character height, block specifier 0 (video_fonts.cpp).
void load_mode_font(uint8_t height);
// Loads the default DAC and palette registers (video_palette.cpp).
void load_default_palette(uint8_t mode);
// Teletype output of one character on page 0 (video_text.cpp).
void teletype(uint8_t c);
// The text screen of the current mode (video_text.cpp): its segment, size,
// whether the mode is a text mode at all, and the bytes from one display
// page to the next (80x25: 1000h, 40x25: 800h).
uint16_t text_segment();
int text_columns();
int text_rows();
bool text_mode();
uint16_t page_length();
// Display pages of the text modes (video_text.cpp): the active one (40:62h),
// where a page's cells begin, a cell of a page, its cursor's place in the
// BIOS data area, and scrolling.
int active_page();
uint16_t page_start(int page);
uint16_t page_cell(int page, int column, int row);
void put_page_cell(int page, int column, int row, uint8_t c, uint8_t attribute);
uint16_t cursor_slot(int page);
// AH=06h on a page: the window up by `lines`, 0 clears it.
void scroll_page_up(int page, int lines, uint8_t attribute, int top, int left, int bottom, int right);
// One line up, the new line blank in the attribute of the bottom line's
// cell at `column` (teletype and write string at the bottom).
void scroll_page_line(int page, int column);

}  // namespace sim
