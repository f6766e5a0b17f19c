// Plain lists of colours: GIMP palettes, JASC-PAL palettes and KROMAT's own
// 48-byte palette file. The image palettes are indexed like a 16-colour
// image, so their entries come in PC order unless --order says otherwise.
#include <cstdio>
#include <sstream>

#include "host/palette/formats.h"

namespace palette {

namespace {

constexpr int MAX_JASC_COLOURS = 256;

Scheme list_scheme(Order order) {
    Scheme s;
    s.order = order;
    for (int i = 0; i < COLOURS; ++i) s.slot_names[i] = "entry " + std::to_string(i + 1);
    return s;
}

// "R G B" (and for GIMP a name after them), decimal 0..255.
Rgb read_triple(std::string_view text, const std::string& where) {
    std::istringstream words{std::string(text)};
    std::string parts[3];
    words >> parts[0] >> parts[1] >> parts[2];
    uint8_t values[3];
    for (int k = 0; k < 3; ++k) {
        const auto v = parse_number(parts[k], 0, FULL_8BIT);
        if (!v) fail(where, quote(text) + " is not a colour of three numbers 0..255");
        values[k] = static_cast<uint8_t>(*v);
    }
    return Rgb{values[0], values[1], values[2]};
}

bool is_gimp_header_line(std::string_view text) {
    return text.empty() || text[0] == '#' || text.substr(0, 5) == "Name:" || text.substr(0, 8) == "Columns:";
}

// The name of entry i: the PC colour name, or "bright red" and the like.
std::string entry_name(Order order, int i) {
    if (order == Order::PC) return PC_COLOUR_NAMES[i];
    return std::string(i >= COLOURS / 2 ? "bright " : "") + TERMINAL_COLOUR_NAMES[i % (COLOURS / 2)];
}

}  // namespace

Scheme read_gimp(const Input& in) {
    Scheme s = list_scheme(Order::PC);
    const std::vector<Line> lines = split_lines(in.text);
    if (lines.empty() || lines[0].text != "GIMP Palette") fail(at_line(in.name, 1), "no 'GIMP Palette' header");
    int count = 0;
    int last_line = 1;
    for (size_t i = 1; i < lines.size() && count < COLOURS; ++i) {
        last_line = lines[i].number;
        if (is_gimp_header_line(lines[i].text)) continue;
        s.colours[count++] = read_triple(lines[i].text, at_line(in.name, lines[i].number));
    }
    s.where = at_line(in.name, last_line);
    return s;
}

Scheme read_jasc(const Input& in) {
    Scheme s = list_scheme(Order::PC);
    const std::vector<Line> lines = split_lines(in.text);
    if (lines.empty() || lines[0].text != "JASC-PAL") fail(at_line(in.name, 1), "no 'JASC-PAL' header");
    if (lines.size() < 3) fail(at_line(in.name, static_cast<int>(lines.size())), "the header ends early");
    const auto announced = parse_number(lines[2].text, 1, MAX_JASC_COLOURS);
    if (!announced) fail(at_line(in.name, 3), quote(lines[2].text) + " is not a colour count 1..256");
    const int wanted = std::min(*announced, COLOURS);
    int count = 0;
    for (size_t i = 3; i < lines.size() && count < wanted; ++i) {
        if (lines[i].text.empty()) continue;
        s.colours[count++] = read_triple(lines[i].text, at_line(in.name, lines[i].number));
    }
    if (count < wanted)
        fail(at_line(in.name, lines.back().number), "the header announces " + std::to_string(*announced) +
                                                        " colours, the file ends after " + std::to_string(count));
    s.where = at_line(in.name, 3);
    return s;
}

// Exactly 48 bytes: KROMAT reads 48 and ignores the rest, so a file of
// another size is something else, and guessing its colours would be wrong.
Scheme read_pal(const Input& in) {
    Scheme s = list_scheme(Order::PC);
    s.scale = FULL_6BIT;
    const size_t size = in.text.size();
    s.where = in.name + " (" + std::to_string(size) + " bytes)";
    if (size != PALETTE_BYTES)
        fail(s.where, "a palette file has exactly 48 bytes (16 colours of 3 bytes: red, green, blue)");
    for (int i = 0; i < COLOURS; ++i) {
        const auto byte = [&](int k) { return static_cast<uint8_t>(in.text[static_cast<size_t>(i * 3 + k)]); };
        s.colours[i] = Rgb{byte(0), byte(1), byte(2)};
    }
    return s;
}

// The order is not in the file: the entry names say it.
std::string write_gimp(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name, Order order) {
    // The name is one line (cleaned): a line break would make a colour of what follows.
    std::string out = "GIMP Palette\nName: " + scheme_name + "\nColumns: 8\n#\n";
    for (int i = 0; i < COLOURS; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%3d %3d %3d\t%s\n", colours[i].r, colours[i].g, colours[i].b,
                      entry_name(order, i).c_str());
        out += line;
    }
    return out;
}

std::string write_jasc(const std::array<Rgb, COLOURS>& colours) {
    std::string out = "JASC-PAL\r\n0100\r\n16\r\n";
    for (const Rgb& c : colours)
        out += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\r\n";
    return out;
}

}  // namespace palette
