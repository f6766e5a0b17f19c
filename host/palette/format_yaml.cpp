// The YAML formats. base16 schemes: base00 ... base0F as "rrggbb" or
// "#rrggbb", at the top or under "palette:" (the newer scheme files); the 16
// terminal colours come from them as base16-shell sets them: the bright
// colours 9..14 repeat the normal ones, 8 is base03 and 15 base07. Warp
// themes: terminal_colors: normal: and bright:, each black ... white.
#include <yaml-cpp/yaml.h>

#include "host/palette/formats.h"
#include "host/palette/text.h"

namespace palette {

namespace {

// Turns the YAML of a base16 scheme or a Warp theme into a Scheme of 16 terminal slots, and writes
// a Warp theme back as text. Both readers parse through load, which turns parser errors into
// failures that name a line, and then walk the node tree. A colour that is absent leaves its slot
// unset, while one that is present but malformed stops the read. For base16 the colours are
// gathered by base number first and then dealt out to the terminal slots through this table.
constexpr int BASE16_OF_TERMINAL[COLOURS] = {0x0, 0x8, 0xB, 0xA, 0xD, 0xE, 0xC, 0x5,
                                             0x3, 0x8, 0xB, 0xA, 0xD, 0xE, 0xC, 0x7};

// base must be 0..15, the span of the digit string: 10 gives base0A.
std::string base_key(int base) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    return std::string("base0") + DIGITS[base];
}

// yaml-cpp counts lines from 0 and gives -1 to a node without a position; the result counts from
// 1, with 0 for no position.
int line_of(const YAML::Node& node) { return node.Mark().line < 0 ? 0 : node.Mark().line + 1; }

// The value of key baseXX (either case) and the line to name for it: its
// own, or the key's when it has none.
std::optional<std::pair<YAML::Node, int>> find_base(const YAML::Node& map, int base) {
    // Walking the map instead of looking the key up lets base0a and base0A match alike; if both
    // occur, the first one met wins.
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it->first.IsScalar() || lower(it->first.Scalar()) != lower(base_key(base))) continue;
        const YAML::Node value = it->second;
        return std::make_pair(value, value.IsNull() ? line_of(it->first) : line_of(value));
    }
    return std::nullopt;
}

std::optional<Rgb> read_base(const Input& in, const YAML::Node& map, int base) {
    const auto found = find_base(map, base);
    if (!found) return std::nullopt;
    const YAML::Node& value = found->first;
    const std::string where = at_line(in.name, found->second);
    // Null is tested before the scalar check so that base08: #ff0000, whose value YAML drops as a
    // comment, gets the message that explains it.
    if (value.IsNull()) fail(where, base_key(base) + " has no value (a bare # starts a YAML comment: quote the colour)");
    if (!value.IsScalar()) fail(where, base_key(base) + " is not a colour \"rrggbb\"");
    // Scalar() is the text as written, so an unquoted 001122 keeps its zeros. The # goes on this
    // copy only; the message below quotes the file's own text.
    std::string text = value.Scalar();
    if (text.empty() || text[0] != '#') text = "#" + text;
    const auto colour = parse_hex_colour(text);
    if (!colour) fail(where, base_key(base) + ": " + quote(value.Scalar()) + " is not a colour rrggbb");
    return colour;
}

YAML::Node load(const Input& in) {
    try {
        return YAML::Load(in.text);
    } catch (const YAML::Exception& e) {
        fail(at_line(in.name, e.mark.line + 1), "YAML " + e.msg);
    }
}

constexpr const char* WARP_GROUPS[2] = {"normal", "bright"};
constexpr int GROUP_SIZE = 8;

}  // namespace

Scheme read_base16(const Input& in) {
    const YAML::Node root = load(in);
    const YAML::Node palette = root.IsMap() ? root["palette"] : YAML::Node();
    // IsDefined goes first, since IsMap throws on the node that a missing key yields. A palette
    // that is no map falls back to the top level.
    const YAML::Node map = palette.IsDefined() && palette.IsMap() ? palette : root;
    if (!map.IsMap()) fail(in.name, "not a YAML map of base00 ... base0F");
    std::optional<Rgb> bases[COLOURS];
    // All 16 are read though the table uses only ten, so a malformed base09 fails the file even if
    // no terminal slot shows it.
    for (int b = 0; b < COLOURS; ++b) bases[b] = read_base(in, map, b);
    Scheme s;
    s.order = Order::TERMINAL;
    s.where = in.name;
    for (int t = 0; t < COLOURS; ++t) {
        s.colours[t] = bases[BASE16_OF_TERMINAL[t]];
        s.slot_names[t] = base_key(BASE16_OF_TERMINAL[t]);
    }
    return s;
}

}  // namespace palette

namespace palette {

Scheme read_warp(const Input& in) {
    const YAML::Node root = load(in);
    const YAML::Node colours = root.IsMap() ? root["terminal_colors"] : YAML::Node();
    if (!colours.IsDefined() || !colours.IsMap()) fail(in.name, "no map terminal_colors: not a Warp theme");
    Scheme s = terminal_scheme(in.name);
    for (int g = 0; g < 2; ++g) {
        // The names are set before the group is looked up, so a missing group has them too: g = 1,
        // i = 3 names slot 11 terminal_colors.bright.yellow.
        for (int i = 0; i < GROUP_SIZE; ++i)
            s.slot_names[g * GROUP_SIZE + i] = std::string("terminal_colors.") + WARP_GROUPS[g] + "." + TERMINAL_COLOUR_NAMES[i];
        const YAML::Node group = colours[WARP_GROUPS[g]];
        if (!group.IsDefined()) continue;
        if (!group.IsMap()) fail(at_line(in.name, line_of(group)), std::string(WARP_GROUPS[g]) + " is not a map of colours");
        for (int i = 0; i < GROUP_SIZE; ++i) {
            const std::string& key = s.slot_names[g * GROUP_SIZE + i];
            const YAML::Node value = group[TERMINAL_COLOUR_NAMES[i]];
            if (!value.IsDefined()) continue;
            const std::string where = at_line(in.name, line_of(value.IsNull() ? group : value));
            if (value.IsNull()) fail(where, key + " has no value (a bare # starts a YAML comment: quote the colour)");
            if (!value.IsScalar()) fail(where, key + " is not a colour '#rrggbb'");
            const auto colour = parse_hex_colour(value.Scalar());
            if (!colour) fail(where, key + ": " + quote(value.Scalar()) + " is not a colour #rrggbb");
            s.colours[g * GROUP_SIZE + i] = colour;
        }
    }
    return s;
}

std::string write_warp(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name) {
    // The colours stand in single quotes because a bare # would start a comment. The accent is
    // bright blue (12), the background black (0), the foreground white (7).
    std::string out = "name: " + quoted_string(scheme_name) + "\naccent: '" + hex_colour(colours[12]) +
                      "'\nbackground: '" + hex_colour(colours[0]) + "'\nforeground: '" + hex_colour(colours[7]) +
                      "'\ndetails: darker\nterminal_colors:\n";
    for (int g = 0; g < 2; ++g) {
        out += std::string("  ") + WARP_GROUPS[g] + ":\n";
        for (int i = 0; i < GROUP_SIZE; ++i)
            out += std::string("    ") + TERMINAL_COLOUR_NAMES[i] + ": '" + hex_colour(colours[g * GROUP_SIZE + i]) + "'\n";
    }
    return out;
}

}  // namespace palette
