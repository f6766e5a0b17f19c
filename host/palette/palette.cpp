#include "host/palette/palette.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace palette {

namespace {

constexpr int NORMAL_COLOURS = 8;
constexpr const char* COMPONENT_NAMES[3] = {"red", "green", "blue"};
constexpr uint8_t SIX_BITS = 0x3F;

bool complete(const Scheme& s) {
    return std::all_of(s.colours.begin(), s.colours.end(), [](const auto& c) { return c.has_value(); });
}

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

void fill_repeating(Scheme& s) {
    int given = 0;
    while (given < COLOURS && s.colours[given]) ++given;
    if (given == 0) fail(s.where, "--fill repeat: the first colour (" + missing_names(s, 0, 0) + ") is missing");
    for (int i = given; i < COLOURS; ++i) {
        if (!s.colours[i]) s.colours[i] = s.colours[i % given];
    }
}

void fill_bright_from_normal(Scheme& s) {
    const std::string normal_missing = missing_names(s, 0, NORMAL_COLOURS - 1);
    if (!normal_missing.empty())
        fail(s.where, "--fill bright-from-normal needs the 8 normal colours; missing: " + normal_missing);
    for (int i = NORMAL_COLOURS; i < COLOURS; ++i) {
        if (s.colours[i]) continue;
        const Rgb& n = *s.colours[i - NORMAL_COLOURS];
        s.colours[i] = Rgb{brighten(n.r, s.scale), brighten(n.g, s.scale), brighten(n.b, s.scale)};
    }
}

}  // namespace

void fail(const std::string& where, const std::string& what) { throw Error(where + ": " + what); }

std::string at_line(const std::string& file, int line) { return file + ":" + std::to_string(line); }

const char* const FILL_HELP =
    "Colours a scheme leaves out (fewer than 16) are an error, unless --fill says:\n"
    "  black               missing colours are black\n"
    "  repeat              the leading colours given repeat (8 given: 0..7 twice)\n"
    "  bright-from-normal  missing colours 8..15 from 0..7, each component raised by\n"
    "                      a third of full (as a VGA's bright colours); needs 0..7\n";

std::optional<Fill> fill_from_name(std::string_view name) {
    if (name == "none") return Fill::NONE;
    if (name == "black") return Fill::BLACK;
    if (name == "repeat") return Fill::REPEAT;
    if (name == "bright-from-normal") return Fill::BRIGHT_FROM_NORMAL;
    return std::nullopt;
}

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

PaletteFile to_palette_file(const Scheme& s) {
    if (!complete(s)) fail(s.where, "missing colours: " + missing_names(s, 0, COLOURS - 1));
    PaletteFile file{};
    for (int pc = 0; pc < COLOURS; ++pc) {
        const Rgb& c = *s.colours[s.order == Order::PC ? pc : PC_TO_TERMINAL[pc]];
        const uint8_t components[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k)
            file[pc * 3 + k] = s.scale == FULL_8BIT ? to_6bit(components[k]) : components[k];
    }
    return file;
}

std::array<Rgb, COLOURS> export_colours(const PaletteFile& file, Order order, const std::string& file_name,
                                        std::string& warnings) {
    std::array<Rgb, COLOURS> out{};
    for (int pc = 0; pc < COLOURS; ++pc) {
        uint8_t eight[3];
        for (int k = 0; k < 3; ++k) {
            uint8_t v = file[pc * 3 + k];
            if (v > FULL_6BIT) {
                const uint8_t kept = v & SIX_BITS;
                warnings += "warning: " + file_name + ": colour " + std::to_string(pc) + " (" + PC_COLOUR_NAMES[pc] +
                            "): " + COMPONENT_NAMES[k] + " is " + std::to_string(v) +
                            ", above 63; a VGA keeps its low six bits, " + std::to_string(kept) + ", and so does this\n";
                v = kept;
            }
            eight[k] = to_8bit(v);
        }
        out[order == Order::PC ? pc : PC_TO_TERMINAL[pc]] = Rgb{eight[0], eight[1], eight[2]};
    }
    return out;
}

std::optional<Rgb> parse_hex_colour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    uint8_t parts[3];
    for (int k = 0; k < 3; ++k) {
        int value = 0;
        for (int d = 0; d < 2; ++d) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1 + k * 2 + d])));
            if (c >= '0' && c <= '9') value = value * 16 + (c - '0');
            else if (c >= 'a' && c <= 'f') value = value * 16 + (c - 'a' + 10);
            else return std::nullopt;
        }
        parts[k] = static_cast<uint8_t>(value);
    }
    return Rgb{parts[0], parts[1], parts[2]};
}

std::string hex_colour(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string_view trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::string lower(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<Line> split_lines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    size_t start = 0;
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
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < first || value > last) return std::nullopt;
    return value;
}

}  // namespace palette
