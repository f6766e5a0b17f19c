// The TOML formats: Alacritty colours ([colors.normal] and [colors.bright],
// each with black red green yellow blue magenta cyan white as "#rrggbb" or
// "0xrrggbb", which Alacritty also takes), and WezTerm colour schemes
// ([colors] with the lists ansi and brights, [metadata] name).
#include <toml++/toml.h>

#include "host/palette/formats.h"
#include "host/palette/text.h"

namespace palette {

namespace {

// Reads and writes the sixteen terminal colours as TOML, in two groups of eight: slots 0 to 7 are
// the normal colours, 8 to 15 the bright ones. Both readers get a table from parse, look up each
// group by its path and pass the entries they find to read_entry; what is absent leaves its slot
// empty. The writers build the text by hand, with colour 0 as background and colour 7 as
// foreground.
constexpr const char* GROUPS[2] = {"normal", "bright"};
constexpr int GROUP_SIZE = 8;

std::optional<Rgb> read_entry(const Input& in, const toml::node& node, const std::string& key) {
    const std::string where = at_line(in.name, static_cast<int>(node.source().begin.line));
    const auto* text = node.as_string();
    if (text == nullptr) fail(where, key + " is not a colour string \"#rrggbb\"");
    // A copy, since the prefix is rewritten below ("0x1a2b3c" becomes "#1a2b3c") while the message
    // quotes the text as the file has it.
    std::string value = text->get();
    // In place, not "#" + rest: GCC 12 at -O3 misreads the latter (-Wrestrict).
    if (value.rfind("0x", 0) == 0 || value.rfind("0X", 0) == 0) value.replace(0, 2, "#");
    const auto colour = parse_hex_colour(value);
    if (!colour) fail(where, key + ": " + quote(text->get()) + " is not a colour #rrggbb");
    return colour;
}

// first is the slot of the group's black: 0 for normal, 8 for bright.
std::string group_text(const char* group, const std::array<Rgb, COLOURS>& colours, int first) {
    std::string out = std::string("[colors.") + group + "]\n";
    for (int i = 0; i < GROUP_SIZE; ++i)
        out += std::string(TERMINAL_COLOUR_NAMES[i]) + " = \"" + hex_colour(colours[first + i]) + "\"\n";
    return out;
}

// Turns toml++'s exception into the same kind of message as the other errors. There is no return
// after the catch, so fail must not come back.
toml::table parse(const Input& in) {
    try {
        return toml::parse(in.text, in.name);
    } catch (const toml::parse_error& e) {
        fail(at_line(in.name, static_cast<int>(e.source().begin.line)), "TOML " + std::string(e.description()));
    }
}

}  // namespace

Scheme read_alacritty(const Input& in) {
    // Must stay alive through the loops: the node pointers below point into it.
    const toml::table table = parse(in);
    Scheme s;
    s.order = Order::TERMINAL;
    s.where = in.name;
    for (int g = 0; g < 2; ++g) {
        for (int i = 0; i < GROUP_SIZE; ++i) {
            // Bright red, for example, is g = 1 and i = 1, so slot 9.
            const int slot = g * GROUP_SIZE + i;
            const std::string key = std::string("colors.") + GROUPS[g] + "." + TERMINAL_COLOUR_NAMES[i];
            s.slot_names[slot] = key;
            // Indexing through a missing key or a value that is not a table gives an empty view,
            // so one null test covers every level of the path.
            if (const toml::node* node = table["colors"][GROUPS[g]][TERMINAL_COLOUR_NAMES[i]].node())
                s.colours[slot] = read_entry(in, *node, key);
        }
    }
    return s;
}

// The name stands in a comment and so must be a single line; anything after a line break would be
// read as TOML.
std::string write_alacritty(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name) {
    return "# " + scheme_name + "\n\n[colors.primary]\nbackground = \"" + hex_colour(colours[0]) +
           "\"\nforeground = \"" + hex_colour(colours[7]) + "\"\n\n" + group_text(GROUPS[0], colours, 0) + "\n" +
           group_text(GROUPS[1], colours, GROUP_SIZE);
}

Scheme read_wezterm(const Input& in) {
    const toml::table table = parse(in);
    Scheme s = terminal_scheme(in.name, "colors.ansi/");
    const char* const lists[2] = {"ansi", "brights"};
    for (int g = 0; g < 2; ++g) {
        for (int i = 0; i < GROUP_SIZE; ++i) s.slot_names[g * GROUP_SIZE + i] = std::string("colors.") + lists[g] + "[" + std::to_string(i) + "]";
        const toml::node* node = table["colors"][lists[g]].node();
        if (node == nullptr) continue;
        const std::string key = std::string("colors.") + lists[g];
        const auto* array = node->as_array();
        if (array == nullptr)
            fail(at_line(in.name, static_cast<int>(node->source().begin.line)), key + " is not a list of colours");
        // A ninth entry in ansi would land in slot 8, the first of brights, and a ninth in brights
        // past the last slot. Shorter lists are accepted and leave the remaining slots empty.
        if (array->size() > GROUP_SIZE)
            fail(at_line(in.name, static_cast<int>(node->source().begin.line)),
                 key + " holds " + std::to_string(array->size()) + " colours; 8 at most");
        for (size_t i = 0; i < array->size(); ++i)
            s.colours[g * GROUP_SIZE + static_cast<int>(i)] = read_entry(in, *array->get(i), key + "[" + std::to_string(i) + "]");
    }
    return s;
}

std::string write_wezterm(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name) {
    std::string out = "[colors]\nforeground = \"" + hex_colour(colours[7]) + "\"\nbackground = \"" +
                      hex_colour(colours[0]) + "\"\n";
    const char* const lists[2] = {"ansi", "brights"};
    for (int g = 0; g < 2; ++g) {
        // Both lists have to come before the [metadata] header, since a TOML key belongs to the
        // last table opened above it.
        out += std::string(lists[g]) + " = [";
        for (int i = 0; i < GROUP_SIZE; ++i) out += (i ? ", \"" : "\"") + hex_colour(colours[g * GROUP_SIZE + i]) + "\"";
        out += "]\n";
    }
    return out + "\n[metadata]\nname = " + quoted_string(scheme_name) + "\n";
}

}  // namespace palette
