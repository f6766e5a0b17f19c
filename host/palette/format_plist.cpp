// iTerm2 .itermcolors: a property list whose top dict maps "Ansi 0 Color"
// ... "Ansi 15 Color" to dicts of "Red Component", "Green Component" and
// "Blue Component", reals from 0 to 1. Components are taken as sRGB
// whatever "Color Space" says. XML is read with pugixml (for the lines of
// messages), the binary form ("bplist00", as macOS writes it after an
// edit) with libplist.
#include <plist/plist.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/palette/formats.h"

namespace palette {

namespace {

// Converts between sixteen terminal colours and an iTerm2 property list. read_iterm2 looks at the
// first bytes and hands a binary list to read_binary, or walks the XML itself, one colour dict at
// a time. Both paths turn reals from 0 to 1 into bytes and leave a slot empty when its key is
// absent, but stop at a colour that lacks a component. Errors go through fail, which must not
// return: they name a line for XML and a key path for the binary form. write_iterm2 produces XML.
constexpr const char* COMPONENTS[3] = {"Red Component", "Green Component", "Blue Component"};

int line_of(const Input& in, const pugi::xml_node& node) {
    const ptrdiff_t offset = node.offset_debug();
    return offset < 0 ? 0 : line_of_offset(in.text, static_cast<size_t>(offset));
}

std::string where(const Input& in, const pugi::xml_node& node) { return at_line(in.name, line_of(in, node)); }

// The colour number of a key "Ansi N Color", or -1.
int ansi_index(std::string_view key) {
    // "Ansi 0 Color" has 12 characters, the least that holds prefix, suffix and one digit, so the
    // two cannot overlap and the length below is at least 1.
    if (key.size() < 12 || key.substr(0, 5) != "Ansi " || key.substr(key.size() - 6) != " Color") return -1;
    const std::string_view number = key.substr(5, key.size() - 11);
    // "Ansi 15 Color" leaves 13 - 11 = 2 characters; longer runs such as "007" are refused before
    // parse_number sees them.
    if (number.size() > 2) return -1;
    const auto n = parse_number(number, 0, COLOURS - 1);
    return n ? *n : -1;
}

constexpr std::string_view BPLIST_MAGIC = "bplist00";

using PlistPtr = std::unique_ptr<void, void (*)(plist_t)>;

// A component of a binary plist: a real (or integer) from 0 to 1.
uint8_t binary_component(plist_t node, const std::string& where) {
    // Starts out of range, so a value that is never filled in fails the check below.
    double x = -1;
    if (node != nullptr && plist_get_node_type(node) == PLIST_REAL) {
        plist_get_real_val(node, &x);
    } else if (node != nullptr && plist_get_node_type(node) == PLIST_UINT) {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // Compared as an integer, so that 2 or more turns into -1 and is refused.
        x = v <= 1 ? static_cast<double>(v) : -1;
    } else {
        fail(where, "not a number from 0 to 1 (real)");
    }
    // Written as a negated range because NaN fails both comparisons and is caught this way.
    if (!(x >= 0.0 && x <= 1.0)) fail(where, "not a number from 0 to 1 (real)");
    // Rounds to the nearest byte: 0.5 * 255 = 127.5 gives 128.
    return static_cast<uint8_t>(std::lround(x * FULL_8BIT));
}

Scheme read_binary(const Input& in) {
    // libplist takes a 32-bit length; without this check the cast below would cut a larger size
    // short.
    if (in.text.size() > UINT32_MAX) fail(in.name, "too large");
    plist_t raw = nullptr;
    plist_from_bin(in.text.data(), static_cast<uint32_t>(in.text.size()), &raw);
    // The root owns the whole tree, and the nodes fetched from it below are borrowed, so they must
    // not be freed or outlive it. A null root is fine here: unique_ptr does not call its deleter
    // for null.
    const PlistPtr root(raw, plist_free);
    if (raw == nullptr) fail(in.name, "a damaged binary property list (bplist00)");
    if (plist_get_node_type(raw) != PLIST_DICT) fail(in.name + ": /", "not a dict: not an iTerm2 colour scheme");
    Scheme s;
    s.order = Order::TERMINAL;
    s.where = in.name + ": /";
    for (int i = 0; i < COLOURS; ++i) {
        const std::string key = "Ansi " + std::to_string(i) + " Color";
        // Named before the lookup, so that a slot without a colour still has its name.
        s.slot_names[i] = key;
        const plist_t colour = plist_dict_get_item(raw, key.c_str());
        if (colour == nullptr) continue;
        const std::string at = in.name + ": /" + key;
        if (plist_get_node_type(colour) != PLIST_DICT) fail(at, "not a dict of components");
        uint8_t parts[3];
        for (int c = 0; c < 3; ++c) {
            const plist_t part = plist_dict_get_item(colour, COMPONENTS[c]);
            if (part == nullptr) fail(at, "has no " + std::string(COMPONENTS[c]));
            parts[c] = binary_component(part, at + "/" + COMPONENTS[c]);
        }
        s.colours[i] = Rgb{parts[0], parts[1], parts[2]};
    }
    return s;
}

uint8_t read_component(const Input& in, const pugi::xml_node& value, const std::string& name) {
    const std::string kind = value.name();
    const std::string text(trim(value.child_value()));
    char* end = nullptr;
    const double x = std::strtod(text.c_str(), &end);
    // The empty text needs its own test: strtod returns 0 for it and stops at the terminator,
    // which would pass as a valid 0. A null value node has an empty name and fails on its kind.
    if ((kind != "real" && kind != "integer") || text.empty() || *end != '\0' || !(x >= 0.0 && x <= 1.0))
        fail(where(in, value), name + " is not a number from 0 to 1 (<real>)");
    return static_cast<uint8_t>(std::lround(x * FULL_8BIT));
}

Rgb read_colour(const Input& in, const pugi::xml_node& dict, const std::string& key) {
    if (std::string(dict.name()) != "dict") fail(where(in, dict), "the value of '" + key + "' is not a <dict>");
    std::optional<uint8_t> parts[3];
    // A plist dict is a flat run of key and value elements, so the value is the sibling after its
    // key. pugixml's default options drop comments and blank text, which keeps the two adjacent.
    // Other keys, such as "Alpha Component", match nothing; a repeated component takes its last
    // value.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        for (int c = 0; c < 3; ++c) {
            if (std::string(trim(k.child_value())) == COMPONENTS[c])
                parts[c] = read_component(in, k.next_sibling(), key + " " + COMPONENTS[c]);
        }
    }
    // Checked after the loop because the components may come in any order.
    for (int c = 0; c < 3; ++c) {
        if (!parts[c]) fail(where(in, dict), "'" + key + "' has no " + COMPONENTS[c]);
    }
    return Rgb{*parts[0], *parts[1], *parts[2]};
}

// Eight decimals bring each byte back unchanged: 128 is written as 0.50196078, and that times 255
// rounds to 128. With the 15-character keys used here the text takes 55 characters, so a much
// longer key would be cut at the buffer's end.
void append_real(std::string& out, const char* key, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "\t\t<key>%s</key>\n\t\t<real>%.8f</real>\n", key, value);
    out += text;
}

}  // namespace

Scheme read_iterm2(const Input& in) {
    if (std::string_view(in.text).substr(0, BPLIST_MAGIC.size()) == BPLIST_MAGIC) return read_binary(in);
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(in.text.data(), in.text.size());
    if (!parsed)
        fail(at_line(in.name, line_of_offset(in.text, static_cast<size_t>(parsed.offset))),
             std::string("XML: ") + parsed.description());
    const pugi::xml_node dict = doc.child("plist").child("dict");
    // A child of a null node is null too, so this one test also covers a missing <plist>.
    if (!dict) fail(in.name, "no <plist> with a <dict>: not an iTerm2 colour scheme");
    Scheme s;
    s.order = Order::TERMINAL;
    s.where = where(in, dict);
    for (int i = 0; i < COLOURS; ++i) s.slot_names[i] = "Ansi " + std::to_string(i) + " Color";
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const std::string name(trim(key.child_value()));
        const int index = ansi_index(name);
        if (index >= 0) s.colours[index] = read_colour(in, key.next_sibling(), name);
    }
    return s;
}

std::string write_iterm2(const std::array<Rgb, COLOURS>& colours) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (int i = 0; i < COLOURS; ++i) {
        out += "\t<key>Ansi " + std::to_string(i) + " Color</key>\n\t<dict>\n";
        append_real(out, "Alpha Component", 1.0);
        // The double keeps this from being an integer division, which would give 0 for every value
        // below 255.
        append_real(out, "Blue Component", colours[i].b / double{FULL_8BIT});
        out += "\t\t<key>Color Space</key>\n\t\t<string>sRGB</string>\n";
        append_real(out, "Green Component", colours[i].g / double{FULL_8BIT});
        append_real(out, "Red Component", colours[i].r / double{FULL_8BIT});
        out += "\t</dict>\n";
    }
    return out + "</dict>\n</plist>\n";
}

}  // namespace palette
