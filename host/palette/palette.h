// The colours of a scheme as kromat-palette reads and writes them, and the
// 48-byte palette file of KROMAT /L they turn into.
//
// A scheme file gives up to 16 colours in its own order: terminal order
// (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white,
// then the bright ones) for terminal schemes, PC order for image palettes.
// The palette file holds 16 entries of red, green, blue, 6 bits each, in PC
// colour order (0 black, 1 blue, 2 green, 3 cyan, 4 red, ...).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/colour_bits.h"

namespace palette {

constexpr int COLOURS = 16;
constexpr int PALETTE_BYTES = COLOURS * 3;
constexpr int FULL_8BIT = 255;
constexpr int FULL_6BIT = 63;

// A bad input or a failed write: the message names the file and the place.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void fail(const std::string& where, const std::string& what);
// "FILE:LINE" for messages.
std::string at_line(const std::string& file, int line);

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

enum class Order { TERMINAL, PC };

// The PC colour names, by PC colour number.
inline constexpr const char* PC_COLOUR_NAMES[COLOURS] = {
    "Black",     "Blue",       "Green",       "Cyan",       "Red",       "Magenta",       "Brown",  "Light Grey",
    "Dark Grey", "Light Blue", "Light Green", "Light Cyan", "Light Red", "Light Magenta", "Yellow", "White",
};

// PC colour number i is terminal colour PC_TO_TERMINAL[i]; the map is its
// own inverse (blue and red, cyan and yellow trade places).
inline constexpr int PC_TO_TERMINAL[COLOURS] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// 8-bit component to 6 bits, rounded; 6 bits to 8, so that 6 -> 8 -> 6 is exact.
using colour_bits::to_6bit;
using colour_bits::to_8bit;

// What a file gave: colours by slot in the file's order, with `scale` the
// full value of a component (255, or 63 for KROMAT's own palette file).
struct Scheme {
    std::array<std::optional<Rgb>, COLOURS> colours;
    std::array<std::string, COLOURS> slot_names;  // as the format names them, for messages
    Order order = Order::TERMINAL;
    int scale = FULL_8BIT;
    std::string where;  // file and place the colours came from, for messages
    std::string file;   // the file alone, for warnings
};

// What to do with colours a scheme does not give.
enum class Fill { NONE, BLACK, REPEAT, BRIGHT_FROM_NORMAL };
std::optional<Fill> fill_from_name(std::string_view name);
extern const char* const FILL_HELP;

// Gives every missing slot a colour as `fill` says; throws naming the
// missing colours when it cannot.
void fill_missing(Scheme& scheme, Fill fill);

using PaletteFile = std::array<uint8_t, PALETTE_BYTES>;

// A complete scheme as the palette file: PC order, 6 bits. A 6-bit
// scheme's component above 63 is warned about on `warnings` and taken by
// its low six bits, as export does.
PaletteFile to_palette_file(const Scheme& scheme, std::string& warnings);
PaletteFile to_palette_file(const Scheme& scheme);  // warnings dropped

// The palette file's colours in 8 bits and in `order`, as an export writes
// them. A component above 63 is warned about on `warnings` (one line
// each, naming the entry) and taken by its low six bits, as a VGA does.
std::array<Rgb, COLOURS> export_colours(const PaletteFile& file, Order order, const std::string& file_name,
                                        std::string& warnings);

// "#rrggbb" (either case) as a colour, or nothing.
std::optional<Rgb> parse_hex_colour(std::string_view text);
// "rrggbb" without the '#', or with `digits` of 1..4 per component (the
// 12-digit "rrrrggggbbbb" of GTK and X), scaled to 8 bits, or nothing.
std::optional<Rgb> parse_hex_digits(std::string_view text, int digits = 2);
// 1 to 4 hex digits as an 8-bit component, as X scales them:
// round(value * 255 / (16^digits - 1)).
std::optional<uint8_t> scale_hex(std::string_view digits);
// "r,g,b" of decimals 0..255 (blanks allowed around the numbers), or nothing.
std::optional<Rgb> parse_decimal_triple(std::string_view text, char separator = ',');
std::string hex_colour(const Rgb& c);  // "#rrggbb"
std::string decimal_triple(const Rgb& c, const char* separator = ",");

// `text` for a message: quoted, cut after 40 characters, bytes that are no
// printable ASCII as \xNN.
std::string quote(std::string_view text);
// A name for an export: one line of valid UTF-8 (a byte that is no UTF-8
// is taken as Latin-1, control characters become blanks), never empty.
std::string clean_name(std::string_view name);

// Text helpers of the readers.
std::string_view trim(std::string_view text);
std::string lower(std::string_view text);
struct Line {
    int number;             // from 1
    std::string_view text;  // without blanks at either end
};
std::vector<Line> split_lines(std::string_view text);
// The line (from 1) that holds byte `offset` of `text`.
int line_of_offset(std::string_view text, size_t offset);
// The names of the schemes a file holds, "A, B, C", for messages.
std::string name_list(const std::vector<std::string>& names);
// A decimal number in first..last, or nothing.
std::optional<int> parse_number(std::string_view text, int first, int last);

}  // namespace palette
