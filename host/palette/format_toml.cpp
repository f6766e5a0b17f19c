// Alacritty colours (TOML): [colors.normal] and [colors.bright], each with
// black red green yellow blue magenta cyan white as "#rrggbb" (or
// "0xrrggbb", which Alacritty also takes).
#include <toml++/toml.h>

#include "host/palette/formats.h"

namespace palette {

namespace {

constexpr const char* GROUPS[2] = {"normal", "bright"};
constexpr int GROUP_SIZE = 8;

std::optional<Rgb> read_entry(const Input& in, const toml::node& node, const std::string& key) {
    const std::string where = at_line(in.name, static_cast<int>(node.source().begin.line));
    const auto* text = node.as_string();
    if (text == nullptr) fail(where, key + " is not a colour string \"#rrggbb\"");
    std::string value = text->get();
    if (value.rfind("0x", 0) == 0 || value.rfind("0X", 0) == 0) value = "#" + value.substr(2);
    const auto colour = parse_hex_colour(value);
    if (!colour) fail(where, key + ": '" + text->get() + "' is not a colour #rrggbb");
    return colour;
}

std::string group_text(const char* group, const std::array<Rgb, COLOURS>& colours, int first) {
    std::string out = std::string("[colors.") + group + "]\n";
    for (int i = 0; i < GROUP_SIZE; ++i)
        out += std::string(TERMINAL_COLOUR_NAMES[i]) + " = \"" + hex_colour(colours[first + i]) + "\"\n";
    return out;
}

}  // namespace

Scheme read_alacritty(const Input& in) {
    toml::table table;
    try {
        table = toml::parse(in.text, in.name);
    } catch (const toml::parse_error& e) {
        fail(at_line(in.name, static_cast<int>(e.source().begin.line)), "TOML " + std::string(e.description()));
    }
    Scheme s;
    s.order = Order::TERMINAL;
    s.where = in.name;
    for (int g = 0; g < 2; ++g) {
        for (int i = 0; i < GROUP_SIZE; ++i) {
            const int slot = g * GROUP_SIZE + i;
            const std::string key = std::string("colors.") + GROUPS[g] + "." + TERMINAL_COLOUR_NAMES[i];
            s.slot_names[slot] = key;
            if (const toml::node* node = table["colors"][GROUPS[g]][TERMINAL_COLOUR_NAMES[i]].node())
                s.colours[slot] = read_entry(in, *node, key);
        }
    }
    return s;
}

std::string write_alacritty(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name) {
    return "# " + scheme_name + "\n\n[colors.primary]\nbackground = \"" + hex_colour(colours[0]) +
           "\"\nforeground = \"" + hex_colour(colours[7]) + "\"\n\n" + group_text(GROUPS[0], colours, 0) + "\n" +
           group_text(GROUPS[1], colours, GROUP_SIZE);
}

}  // namespace palette
