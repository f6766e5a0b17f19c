// The line formats of X and the terminals, read by hand: Xresources,
// kitty.conf and the Linux console's setvtrgb file.
#include <map>
#include <sstream>

#include "host/palette/formats.h"

namespace palette {

namespace {

constexpr int MAX_HEX_DIGITS = 4;

// One component of rgb:r/g/b: 1 to 4 hex digits, scaled to 8 bits.
std::optional<uint8_t> x_component(std::string_view digits) {
    if (digits.size() > MAX_HEX_DIGITS) return std::nullopt;
    return scale_hex(digits);
}

// "#rrggbb" or X's "rgb:r/g/b".
std::optional<Rgb> parse_x_colour(std::string_view text) {
    if (auto c = parse_hex_colour(text)) return c;
    if (lower(text.substr(0, 4)) != "rgb:") return std::nullopt;
    text.remove_prefix(4);
    uint8_t parts[3];
    for (int k = 0; k < 3; ++k) {
        const size_t slash = text.find('/');
        if ((k < 2) != (slash != std::string_view::npos)) return std::nullopt;
        const auto part = x_component(text.substr(0, slash));
        if (!part) return std::nullopt;
        parts[k] = *part;
        text = k < 2 ? text.substr(slash + 1) : std::string_view();
    }
    return Rgb{parts[0], parts[1], parts[2]};
}

Rgb colour_or_fail(std::string_view value, const std::string& where) {
    const auto colour = parse_x_colour(value);
    if (!colour) fail(where, quote(value) + " is not a colour #rrggbb or rgb:rr/gg/bb");
    return *colour;
}

// N of a name "colorN" with N in 0..15, or -1 (other names and the colours
// of 256-colour terminals above 15).
int colour_number(std::string_view name) {
    if (name.substr(0, 5) != "color") return -1;
    const auto n = parse_number(name.substr(5), 0, 255);
    return n && *n < COLOURS ? *n : -1;
}

// The value behind cpp #define names, as xrdb would expand it: a name
// defined as another name is followed to the end of the chain (a loop
// ends where it comes back, as cpp does not expand a macro inside itself).
std::string expand(const std::map<std::string, std::string>& defines, std::string value) {
    for (size_t steps = 0; steps <= defines.size(); ++steps) {
        const auto it = defines.find(value);
        if (it == defines.end()) break;
        value = it->second;
    }
    return value;
}

// N of iTerm2's macro names "Ansi_N_Color", or -1.
int ansi_macro_number(std::string_view name) {
    if (name.substr(0, 5) != "Ansi_" || name.size() < 12 || name.substr(name.size() - 6) != "_Color") return -1;
    const auto n = parse_number(name.substr(5, name.size() - 11), 0, COLOURS - 1);
    return n ? *n : -1;
}

// "#define NAME VALUE" (blanks after the '#' too, as cpp takes them); the
// line of each name is kept for messages.
void read_define(std::string_view line, int number, std::map<std::string, std::string>& defines,
                 std::map<std::string, int>& lines) {
    line = trim(line.substr(1));
    if (line.substr(0, 6) != "define" || line.size() < 7 || (line[6] != ' ' && line[6] != '\t')) return;
    line = trim(line.substr(6));
    const size_t end = line.find_first_of(" \t");
    const std::string name(line.substr(0, end));
    if (name.empty() || name.find('(') != std::string::npos) return;  // macros with arguments are no colours
    defines[name] = end == std::string_view::npos ? "" : std::string(trim(line.substr(end)));
    lines[name] = number;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.emplace_back(trim(text.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// setvtrgb's decimal form: three lines (red, green, blue) of up to 16
// values 0..255.
void read_setvtrgb_decimal(const Input& in, const std::vector<Line>& lines, Scheme& s) {
    if (lines.size() != 3)
        fail(at_line(in.name, lines.back().number),
             std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines") +
                 " of numbers; setvtrgb takes 3 (red, green, blue)");
    size_t count = 0;
    for (int k = 0; k < 3; ++k) {
        const std::string where = at_line(in.name, lines[k].number);
        std::vector<std::string> values = split(lines[k].text, ',');
        if (values.size() > 1 && values.back().empty()) values.pop_back();  // a trailing comma
        if (values.size() > COLOURS) fail(where, std::to_string(values.size()) + " values; setvtrgb takes 16");
        if (k == 0) count = values.size();
        if (values.size() != count)
            fail(where, std::to_string(values.size()) + " values, but the red line has " + std::to_string(count));
        for (size_t i = 0; i < values.size(); ++i) {
            const auto v = parse_number(values[i], 0, FULL_8BIT);
            if (!v) fail(where, quote(values[i]) + " is not a number 0..255");
            Rgb c = s.colours[i].value_or(Rgb{});
            (k == 0 ? c.r : k == 1 ? c.g : c.b) = static_cast<uint8_t>(*v);
            s.colours[i] = c;
        }
    }
}

void read_setvtrgb_hex(const Input& in, const std::vector<Line>& lines, Scheme& s) {
    if (lines.size() > COLOURS) fail(at_line(in.name, lines[COLOURS].number), "more than 16 colours");
    for (size_t i = 0; i < lines.size(); ++i)
        s.colours[i] = colour_or_fail(lines[i].text, at_line(in.name, lines[i].number));
}

std::string colour_lines(const std::array<Rgb, COLOURS>& colours, const std::string& prefix, const char* separator) {
    std::string out;
    for (int i = 0; i < COLOURS; ++i) out += prefix + std::to_string(i) + separator + hex_colour(colours[i]) + "\n";
    return out;
}

}  // namespace

Scheme read_xresources(const Input& in) {
    Scheme s = terminal_scheme(in.name);
    std::map<std::string, std::string> defines;
    std::map<std::string, int> define_lines;
    for (const Line& line : split_lines(in.text)) {
        const std::string_view text = line.text;
        if (text.empty() || text[0] == '!') continue;
        if (text[0] == '#') {  // #define, and other preprocessor lines that change no colour
            read_define(text, line.number, defines, define_lines);
            continue;
        }
        const size_t colon = text.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view resource = trim(text.substr(0, colon));
        const size_t last = resource.find_last_of(".*");
        const int index = colour_number(last == std::string_view::npos ? resource : resource.substr(last + 1));
        if (index < 0) continue;
        const std::string value = expand(defines, std::string(trim(text.substr(colon + 1))));
        s.colours[index] = colour_or_fail(value, at_line(in.name, line.number));
    }
    // iTerm2's Xresources: the colours as macros Ansi_0_Color ... alone, for a
    // file that includes this one to use; a colour no resource set comes from them.
    for (const auto& [name, value] : defines) {
        const int n = ansi_macro_number(name);
        if (n < 0 || s.colours[n]) continue;
        s.colours[n] = colour_or_fail(expand(defines, value), at_line(in.name, define_lines[name]));
    }
    return s;
}

Scheme read_kitty(const Input& in) {
    Scheme s = terminal_scheme(in.name);
    for (const Line& line : split_lines(in.text)) {
        if (line.text.empty() || line.text[0] == '#') continue;
        const size_t space = line.text.find_first_of(" \t");
        if (space == std::string_view::npos) continue;
        const int index = colour_number(line.text.substr(0, space));
        if (index < 0) continue;
        s.colours[index] = colour_or_fail(trim(line.text.substr(space)), at_line(in.name, line.number));
    }
    return s;
}

Scheme read_setvtrgb(const Input& in) {
    Scheme s = terminal_scheme(in.name);
    std::vector<Line> lines;
    for (const Line& line : split_lines(in.text)) {
        if (!line.text.empty()) lines.push_back(line);
    }
    if (lines.empty()) fail(in.name, "empty: setvtrgb takes 3 lines of 16 values, or 16 lines #rrggbb");
    if (lines[0].text[0] == '#') read_setvtrgb_hex(in, lines, s);
    else read_setvtrgb_decimal(in, lines, s);
    return s;
}

std::string write_xresources(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name) {
    // A '!' comment, one line (the name is cleaned): cpp leaves it be.
    return "! " + scheme_name + "\n*.background: " + hex_colour(colours[0]) + "\n*.foreground: " +
           hex_colour(colours[7]) + "\n" + colour_lines(colours, "*.color", ": ");
}

std::string write_kitty(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name) {
    return "# " + scheme_name + "\nbackground " + hex_colour(colours[0]) + "\nforeground " + hex_colour(colours[7]) +
           "\n" + colour_lines(colours, "color", " ");
}

std::string write_setvtrgb(const std::array<Rgb, COLOURS>& colours) {
    std::string out;
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < COLOURS; ++i) {
            const Rgb& c = colours[i];
            out += std::to_string(k == 0 ? c.r : k == 1 ? c.g : c.b) + (i + 1 < COLOURS ? "," : "\n");
        }
    }
    return out;
}

}  // namespace palette
