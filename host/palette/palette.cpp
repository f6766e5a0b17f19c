/*
 * Turns the colours read from a scheme into KROMAT's 48 palette bytes and those bytes back into
 * 8-bit colours, with the parsing and text helpers this needs. A Scheme with empty slots goes
 * through fill_missing first, since to_palette_file accepts only a complete one; that then
 * reorders to PC order and reduces to 6 bits, and export_colours goes the opposite way. Errors
 * leave through fail() as an Error with the place in front, while 6-bit components out of range
 * only add warnings. The parsers return nothing on bad text instead of throwing, so the caller can
 * word the message with at_line and quote.
 */
#include "host/palette/palette.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace palette {

namespace {

constexpr int NORMAL_COLOURS = 8;
constexpr const char* COMPONENT_NAMES[3] = {"red", "green", "blue"};
constexpr uint8_t SIX_BITS = 0x3F;
constexpr int MAX_HEX_DIGITS = 4;

bool complete(const Scheme& s) {
    return std::all_of(s.colours.begin(), s.colours.end(), [](const auto& c) { return c.has_value(); });
}

// Both ends are included, and slots count in the file's order. An empty result means nothing is
// missing, which fill_bright_from_normal uses as its test.
std::string missing_names(const Scheme& s, int first, int last) {
    std::string names;
    for (int i = first; i <= last; ++i) {
        if (s.colours[i]) continue;
        if (!names.empty()) names += ", ";
        names += s.slot_names[i].empty() ? "colour " + std::to_string(i) : s.slot_names[i];
    }
    return names;
}

// The VGA's bright colours add a third of full brightness to the normal ones.
uint8_t brighten(uint8_t v, int scale) { return static_cast<uint8_t>(std::min(scale, v + scale / 3)); }

// Repeats the leading run of given colours and keeps any colour given after a gap. With 0..7 and 9
// given, `given` is 8: slot 8 takes colour 0, 9 stays, 10 takes colour 2.
void fill_repeating(Scheme& s) {
    int given = 0;
    while (given < COLOURS && s.colours[given]) ++given;
    // Without this stop, i % given below would divide by zero.
    if (given == 0) fail(s.where, "--fill repeat: the first colour (" + missing_names(s, 0, 0) + ") is missing");
    for (int i = given; i < COLOURS; ++i) {
        if (!s.colours[i]) s.colours[i] = s.colours[i % given];
    }
}

void fill_bright_from_normal(Scheme& s) {
    const std::string normal_missing = missing_names(s, 0, NORMAL_COLOURS - 1);
    if (!normal_missing.empty())
        fail(s.where, "--fill bright-from-normal needs the 8 normal colours; missing: " + normal_missing);
    // Slot i - 8 is the normal partner in terminal order and in PC order alike, so this works
    // before any reordering. At scale 255 a component gains 85: 0 becomes 85, 170 becomes 255, and
    // 200 is capped at 255. At scale 63 it gains 21.
    for (int i = NORMAL_COLOURS; i < COLOURS; ++i) {
        if (s.colours[i]) continue;
        const Rgb& n = *s.colours[i - NORMAL_COLOURS];
        s.colours[i] = Rgb{brighten(n.r, s.scale), brighten(n.g, s.scale), brighten(n.b, s.scale)};
    }
}

}  // namespace

// Has to throw in every case: callers go on after it as if their check had held, and
// to_palette_file then dereferences the slots.
void fail(const std::string& where, const std::string& what) { throw Error(where + ": " + what); }

std::string at_line(const std::string& file, int line) { return file + ":" + std::to_string(line); }

// A const at namespace scope is private to its file by default; the extern declaration in
// palette.h is what lets main.cpp link to it.
const char* const FILL_HELP =
    "Colours a scheme leaves out (fewer than 16) are an error, unless --fill says:\n"
    "  black               missing colours are black\n"
    "  repeat              the leading colours given repeat (8 given: 0..7 twice)\n"
    "  bright-from-normal  missing colours 8..15 from 0..7, each component raised by\n"
    "                      a third of full (as a VGA's bright colours); needs 0..7\n";

// Exact, lower-case match. The --fill check in main.cpp lists the same words.
std::optional<Fill> fill_from_name(std::string_view name) {
    if (name == "none") return Fill::NONE;
    if (name == "black") return Fill::BLACK;
    if (name == "repeat") return Fill::REPEAT;
    if (name == "bright-from-normal") return Fill::BRIGHT_FROM_NORMAL;
    return std::nullopt;
}

// A complete scheme returns before `fill` is looked at, so no choice can fail on it or change it.
// After a normal return every slot holds a colour, and the colours that were given are unchanged.
void fill_missing(Scheme& s, Fill fill) {
    if (complete(s)) return;
    switch (fill) {
    case Fill::NONE:
        fail(s.where, "missing colours: " + missing_names(s, 0, COLOURS - 1) +
                          " (16 needed; --fill black, repeat or bright-from-normal fills them)");
    case Fill::BLACK:
        for (auto& c : s.colours) {
            if (!c) c = Rgb{};
        }
        break;
    case Fill::REPEAT: fill_repeating(s); break;
    case Fill::BRIGHT_FROM_NORMAL: fill_bright_from_normal(s); break;
    }
}

namespace {

// `pc` is the PC colour number and `k` the component, 0 to 2. A value of 200 is reported with 200
// & 63 = 8 as the part kept.
std::string above_63(const std::string& file_name, int pc, int k, uint8_t v) {
    return "warning: " + file_name + ": colour " + std::to_string(pc) + " (" + PC_COLOUR_NAMES[pc] +
           "): " + COMPONENT_NAMES[k] + " is " + std::to_string(v) + ", above 63; a VGA keeps its low six bits, " +
           std::to_string(v & SIX_BITS) + ", and so does this\n";
}

}  // namespace

PaletteFile to_palette_file(const Scheme& s, std::string& warnings) {
    if (!complete(s)) fail(s.where, "missing colours: " + missing_names(s, 0, COLOURS - 1));
    PaletteFile file{};
    for (int pc = 0; pc < COLOURS; ++pc) {
        // The loop runs over the output entries and looks up the slot to read. Blue, pc 1, is read
        // from slot 4 of a terminal scheme and lands in bytes 3 to 5.
        const Rgb& c = *s.colours[s.order == Order::PC ? pc : PC_TO_TERMINAL[pc]];
        const uint8_t components[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            uint8_t v = components[k];
            // Only an 8-bit scheme is scaled. Any other counts as 6-bit already, and its values
            // pass unchanged up to 63.
            if (s.scale == FULL_8BIT) {
                v = to_6bit(v);
            } else if (v > FULL_6BIT) {
                warnings += above_63(s.file, pc, k, v);
                v &= SIX_BITS;
            }
            file[pc * 3 + k] = v;
        }
    }
    return file;
}

PaletteFile to_palette_file(const Scheme& s) {
    std::string ignored;
    return to_palette_file(s, ignored);
}

std::array<Rgb, COLOURS> export_colours(const PaletteFile& file, Order order, const std::string& file_name,
                                        std::string& warnings) {
    std::array<Rgb, COLOURS> out{};
    for (int pc = 0; pc < COLOURS; ++pc) {
        uint8_t eight[3];
        for (int k = 0; k < 3; ++k) {
            uint8_t v = file[pc * 3 + k];
            if (v > FULL_6BIT) {
                warnings += above_63(file_name, pc, k, v);
                // Masked before widening, so that the exported colour is the one the warning
                // describes.
                v &= SIX_BITS;
            }
            eight[k] = to_8bit(v);
        }
        // Here the map picks the slot to write, where to_palette_file uses it to pick the slot to
        // read: entry 1, blue, goes to slot 4 of a terminal list.
        out[order == Order::PC ? pc : PC_TO_TERMINAL[pc]] = Rgb{eight[0], eight[1], eight[2]};
    }
    return out;
}

std::optional<Rgb> parse_hex_colour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    return parse_hex_digits(text.substr(1));
}

std::optional<uint8_t> scale_hex(std::string_view digits) {
    // The limit of four digits also bounds the sums below: 65535 * 510 + 65535 is about 33
    // million, which fits a 32-bit long.
    if (digits.empty() || digits.size() > MAX_HEX_DIGITS) return std::nullopt;
    long value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        value = value * 16 + d;
    }
    const long full = (1L << (4 * digits.size())) - 1;
    // Rounds to nearest in whole numbers by doubling both sides and adding half the divisor. "8"
    // has full 15: (8 * 510 + 15) / 30 = 136, the same as "88"; "8000" has full 65535 and gives
    // 128.
    return static_cast<uint8_t>((value * FULL_8BIT * 2 + full) / (full * 2));
}

std::optional<Rgb> parse_hex_digits(std::string_view text, int digits) {
    // With the exact length checked here, each substr below is in range and full. "f80" with one
    // digit per component gives 255, 136, 0.
    if (digits < 1 || digits > MAX_HEX_DIGITS || text.size() != static_cast<size_t>(3 * digits)) return std::nullopt;
    uint8_t parts[3];
    for (int k = 0; k < 3; ++k) {
        const auto part = scale_hex(text.substr(static_cast<size_t>(k * digits), static_cast<size_t>(digits)));
        if (!part) return std::nullopt;
        parts[k] = *part;
    }
    return Rgb{parts[0], parts[1], parts[2]};
}

std::optional<Rgb> parse_decimal_triple(std::string_view text, char separator) {
    uint8_t parts[3];
    for (int k = 0; k < 3; ++k) {
        const size_t end = text.find(separator);
        // The first two parts must end at a separator and the third must not: "1,2" fails at the
        // second part and "1,2,3,4" at the third.
        if ((k < 2) != (end != std::string_view::npos)) return std::nullopt;
        // For the last part `end` is npos and substr takes all that is left. An empty part, as in
        // "1,,3", is refused by parse_number.
        const auto v = parse_number(trim(text.substr(0, end)), 0, FULL_8BIT);
        if (!v) return std::nullopt;
        parts[k] = static_cast<uint8_t>(*v);
        if (k < 2) text.remove_prefix(end + 1);
    }
    return Rgb{parts[0], parts[1], parts[2]};
}

std::string hex_colour(const Rgb& c) {
    // '#', six digits and the closing zero: exactly 8.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string decimal_triple(const Rgb& c, const char* separator) {
    return std::to_string(c.r) + separator + std::to_string(c.g) + separator + std::to_string(c.b);
}

// The limit counts bytes of `text`, not of the result, and a cut text is followed by its full
// length. An escape byte comes out as the four characters \x1B, so a message cannot send control
// sequences from a file to the terminal.
std::string quote(std::string_view text) {
    constexpr size_t SHOWN = 40;
    std::string q = "'";
    for (size_t i = 0; i < text.size() && i < SHOWN; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            q += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            q += hex;
        }
    }
    return q + (text.size() > SHOWN ? "'... (" + std::to_string(text.size()) + " characters)" : "'");
}

namespace {

// The length of the UTF-8 character at the start of `s` when it is a valid,
// shortest one, else 0.
size_t utf8_length(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto follows = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    // `s` must not be empty, as the first byte is read unchecked; clean_name calls only with a
    // byte left.
    const unsigned char lead = b(0);
    if (lead < 0x80) return 1;
    // C0 and C1 are left out as leads because they could only start an overlong form of an ASCII
    // character.
    if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!follows(1) || !follows(2)) return 0;
        if (lead == 0xE0 && b(1) < 0xA0) return 0;   // overlong
        if (lead == 0xED && b(1) >= 0xA0) return 0;  // surrogates
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!follows(1) || !follows(2) || !follows(3)) return 0;
        // Below 0x90 after F0 the character would fit in three bytes; from 0x90 on after F4 it
        // would lie above U+10FFFF.
        if (lead == 0xF0 && b(1) < 0x90) return 0;
        if (lead == 0xF4 && b(1) >= 0x90) return 0;
        return 4;
    }
    return 0;
}

}  // namespace

std::string clean_name(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        const size_t length = utf8_length(name.substr(i));
        const auto c = static_cast<unsigned char>(name[i]);
        if (length == 0) {  // Latin-1: U+0080..U+00FF, its C1 controls as blanks
            // Splits the byte into the two of its UTF-8 form: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80
            // | 0x29 = 0xA9. Only this one byte is consumed, and the next is judged afresh.
            if (c < 0xA0) out += ' ';
            else out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
            ++i;
        } else if (length == 1) {
            out += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
            ++i;
        } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0) {
            out += ' ';  // U+0080..U+009F, the C1 controls
            i += 2;
        } else {
            out.append(name.substr(i, length));
            i += length;
        }
    }
    const std::string_view trimmed = trim(out);
    return trimmed.empty() ? "KROMAT palette" : std::string(trimmed);
}

std::string name_list(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + clean_name(n);
    return list;
}

// The result points into the caller's text and is valid only as long as that is; split_lines
// passes such views on.
std::string_view trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::string lower(std::string_view text) {
    std::string s(text);
    // The cast to unsigned char is needed: tolower is undefined for the negative values a plain
    // char can have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<Line> split_lines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    size_t start = 0;
    // Empty lines are kept so that the numbers match the file: "a\n\nb" gives 1, 2 and 3. A final
    // newline adds no extra line, and trim takes the CR of a CR LF.
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(Line{++number, trim(text.substr(start, end - start))});
        start = end + 1;
    }
    return lines;
}

int line_of_offset(std::string_view text, size_t offset) {
    const size_t end = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
}

std::optional<int> parse_number(std::string_view text, int first, int last) {
    // Digits only: from_chars would take a minus sign.
    if (text.empty() || text.front() == '-') return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The error covers no digits and values too large for an int; stop != end refuses trailing
    // text such as "12x".
    if (error != std::errc() || stop != end || value < first || value > last) return std::nullopt;
    return value;
}

}  // namespace palette
