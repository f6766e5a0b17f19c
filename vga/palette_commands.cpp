// The palette and attribute commands. Each one checks its whole argument
// before its first BIOS request, so a command that reports an error has
// changed nothing.
#include "vga/palette_commands.h"

#include "cli/messages.h"
#include "platform/dos_services.h"
#include "vga/vga_bios.h"

namespace {

constexpr int16_t COLOUR_NUMBER_MAX = 255;
constexpr int16_t COLOUR_VALUE_MAX = 63;
constexpr int16_t COLOUR_NUMBERS_WITH_DEFAULT = PALETTE_TABLE_SIZE;  // 0..16 go through the table
constexpr char FIELD_SEPARATOR = ':';
constexpr int COLOUR_FIELDS = 4;  // number, red, green, blue
constexpr int COMPONENTS = 3;
constexpr uint16_t PALETTE_FILE_BYTES = 16 * COMPONENTS;  // red, green, blue of text colours 0..15
constexpr char BLINK_OFF_LETTER = '0';

// Digits beyond this stop counting: the number is then out of every range
// the commands accept (255 at most), instead of wrapping around into one.
constexpr int16_t NUMBER_SATURATION = 1000;

// Set at start: the adapter is an MCGA.
bool on_mcga = false;

bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal integer from the front of `text`: white space, an
// optional sign, digits. On success moves `text` behind the digits and
// returns true; without a digit leaves `text` alone and returns false.
bool read_decimal(const char*& text, int16_t& value) {
    const char* p = text;
    while (is_white_space(*p)) ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (!is_digit(*p)) return false;
    int16_t magnitude = 0;
    for (; is_digit(*p); ++p) {
        if (magnitude < NUMBER_SATURATION) magnitude = static_cast<int16_t>(magnitude * 10 + (*p - '0'));
    }
    value = negative ? static_cast<int16_t>(-magnitude) : magnitude;
    text = p;
    return true;
}

bool in_range(int16_t value, int16_t max) { return value >= 0 && value <= max; }

bool is_colour_separator(char c) {
    for (const char* s = COLOUR_SEPARATORS; *s != '\0'; ++s) {
        if (*s == c) return true;
    }
    return false;
}

// The DAC register that /S changes for a colour number: on a VGA the
// default palette register of text colours 0..15, the overscan entry for
// 16, and the register of that number above; on an MCGA always the
// register of that number.
int16_t dac_register_of(int16_t colour_number) {
    return colour_number < COLOUR_NUMBERS_WITH_DEFAULT && !on_mcga ? palette_register_defaults[colour_number]
                                                                    : colour_number;
}

}  // namespace

void select_colour_adapter(bool mcga) { on_mcga = mcga; }

void set_colour(char* argument) {
    for (char* p = argument; *p != '\0'; ++p) {
        if (is_colour_separator(*p)) *p = FIELD_SEPARATOR;
    }
    // "%d:%d:%d:%d": a field that cannot be read leaves it and all behind it unread.
    int16_t fields[COLOUR_FIELDS] = {};
    int read = 0;
    const char* p = argument;
    while (read < COLOUR_FIELDS) {
        if (read > 0) {
            if (*p != FIELD_SEPARATOR) break;
            ++p;
        }
        if (!read_decimal(p, fields[read])) break;
        ++read;
    }
    if (read < 1 || !in_range(fields[0], COLOUR_NUMBER_MAX)) report_error(COLOUR_NUMBER);
    for (int i = 1; i < COLOUR_FIELDS; ++i) {
        if (read <= i || !in_range(fields[i], COLOUR_VALUE_MAX)) report_error(COLOUR_VALUE);
    }
    vga_set_dac_register(dac_register_of(fields[0]), fields[1], fields[2], fields[3]);
}

void set_border_colour(char* argument) {
    const char* p = argument;
    int16_t colour = 0;
    if (!read_decimal(p, colour) || !in_range(colour, COLOUR_VALUE_MAX)) report_error(COLOUR_VALUE);
    vga_set_border(colour);
}

void set_blinking(char* argument) { vga_set_blink(argument[0] != BLINK_OFF_LETTER); }

// The whole file is read before the first register changes, so a file that
// cannot be read changes nothing.
void load_palette_file(char* file_name) {
    uint8_t bytes[PALETTE_FILE_BYTES];
    const int16_t filled = dos_read_file(file_name, bytes, PALETTE_FILE_BYTES);
    if (filled == DOS_FILE_UNREADABLE) report_error(FILE_NOT_FOUND);
    // An empty file gives no colour at all: every text colour stays as it is.
    if (filled == 0) return;
    // A file too short for all 16 entries: a component it does not hold
    // repeats the last one read for the same component, 0 before any.
    uint8_t components[COMPONENTS] = {};
    uint16_t at = 0;
    for (int16_t colour = 0; colour < PALETTE_FILE_BYTES / COMPONENTS; ++colour) {
        for (int16_t c = 0; c < COMPONENTS; ++c, ++at)
            if (at < filled) components[c] = bytes[at];
        vga_set_dac_register(dac_register_of(colour), components[0], components[1], components[2]);
    }
}

void install_print_screen() { vga_alternate_print_screen(); }

// An MCGA's BIOS gives text colour n in DAC register n the colour that a
// VGA shows for it through its default palette register; the MCGA has no
// palette registers to load.
void restore_palette() {
    vga_default_palette_loading(true);
    uint8_t table[DAC_TABLE_BYTES];
    uint8_t* at = table;
    const uint8_t* registers = on_mcga ? palette_register_defaults : nullptr;  // none: register i for entry i
    const int16_t count = registers ? TEXT_COLOURS : DEFAULT_DAC_REGISTERS;
    for (int16_t i = 0; i < count; ++i) {
        const uint8_t reg = registers ? registers[i] : static_cast<uint8_t>(i);
        for (uint8_t bit = DAC_RED_BIT; bit != 0; bit = static_cast<uint8_t>(bit >> 1)) *at++ = dac_default(reg, bit);
    }
    vga_set_dac_block(table, count);
    if (!registers) vga_set_all_palette_registers(palette_register_defaults);
}
