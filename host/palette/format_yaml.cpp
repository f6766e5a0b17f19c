// base16 schemes (YAML): base00 ... base0F as "rrggbb" or "#rrggbb", at the
// top or under "palette:" (the newer scheme files). The 16 terminal colours
// come from them as base16-shell sets them: the bright colours 9..14 repeat
// the normal ones, 8 is base03 and 15 base07.
#include <yaml-cpp/yaml.h>

#include "host/palette/formats.h"

namespace palette {

namespace {

constexpr int BASE16_OF_TERMINAL[COLOURS] = {0x0, 0x8, 0xB, 0xA, 0xD, 0xE, 0xC, 0x5,
                                             0x3, 0x8, 0xB, 0xA, 0xD, 0xE, 0xC, 0x7};

std::string base_key(int base) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    return std::string("base0") + DIGITS[base];
}

int line_of(const YAML::Node& node) { return node.Mark().line < 0 ? 0 : node.Mark().line + 1; }

// The value of key baseXX (either case) and the line to name for it: its
// own, or the key's when it has none.
std::optional<std::pair<YAML::Node, int>> find_base(const YAML::Node& map, int base) {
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
    if (value.IsNull()) fail(where, base_key(base) + " has no value (a bare # starts a YAML comment: quote the colour)");
    if (!value.IsScalar()) fail(where, base_key(base) + " is not a colour \"rrggbb\"");
    std::string text = value.Scalar();
    if (text.empty() || text[0] != '#') text = "#" + text;
    const auto colour = parse_hex_colour(text);
    if (!colour) fail(where, base_key(base) + ": '" + value.Scalar() + "' is not a colour rrggbb");
    return colour;
}

}  // namespace

Scheme read_base16(const Input& in) {
    YAML::Node root;
    try {
        root = YAML::Load(in.text);
    } catch (const YAML::ParserException& e) {
        fail(at_line(in.name, e.mark.line + 1), "YAML " + e.msg);
    }
    const YAML::Node palette = root.IsMap() ? root["palette"] : YAML::Node();
    const YAML::Node map = palette.IsDefined() && palette.IsMap() ? palette : root;
    if (!map.IsMap()) fail(in.name, "not a YAML map of base00 ... base0F");
    std::optional<Rgb> bases[COLOURS];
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
