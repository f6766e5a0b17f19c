// Windows Terminal colour schemes: one scheme object with the keys black ...
// brightWhite ("#rrggbb" each), or a settings.json whose "schemes" array
// holds several (comments allowed, as Windows Terminal allows them).
// Errors point at the line of a syntax error, else at the JSON path.
#include <nlohmann/json.hpp>

#include "host/palette/formats.h"

namespace palette {

namespace {

using nlohmann::json;

constexpr const char* KEYS[COLOURS] = {
    "black",       "red",       "green",       "yellow",       "blue",       "purple",       "cyan",       "white",
    "brightBlack", "brightRed", "brightGreen", "brightYellow", "brightBlue", "brightPurple", "brightCyan", "brightWhite",
};
constexpr int TERMINAL_BACKGROUND = 0;
constexpr int TERMINAL_FOREGROUND = 7;
constexpr int TERMINAL_BRIGHT_WHITE = 15;
constexpr int JSON_INDENT = 4;

json parse(const Input& in) {
    try {
        return json::parse(in.text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::parse_error& e) {
        // e.what() reads "[json.exception...] parse error at line L, column C: WHAT".
        std::string what = e.what();
        const size_t column = what.find("column ");
        const size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
        if (colon != std::string::npos) what = what.substr(colon + 2);
        const size_t offset = e.byte == 0 ? 0 : e.byte - 1;
        fail(at_line(in.name, line_of_offset(in.text, offset)), "JSON " + what);
    }
}

std::string scheme_names(const json& schemes) {
    std::string names;
    for (const json& s : schemes) {
        if (!names.empty()) names += ", ";
        names += s.is_object() && s.contains("name") && s["name"].is_string() ? s["name"].get<std::string>() : "?";
    }
    return names;
}

// The scheme object to read and its JSON path.
const json& choose(const json& doc, const std::string& wanted, const std::string& file, std::string& path) {
    if (!doc.is_object()) fail(file + ": /", "not a JSON object: a Windows Terminal scheme is one");
    if (!doc.contains("schemes")) {
        path = "";
        if (!wanted.empty() && doc.value("name", std::string()) != wanted)
            fail(file + ": /name", "the file holds the scheme '" + doc.value("name", std::string()) + "', not '" +
                                       wanted + "'");
        return doc;
    }
    const json& schemes = doc["schemes"];
    if (!schemes.is_array() || schemes.empty()) fail(file + ": /schemes", "not a list of schemes");
    for (size_t i = 0; i < schemes.size(); ++i) {
        const json& s = schemes[i];
        const bool named = s.is_object() && s.value("name", std::string()) == wanted;
        if (named || (wanted.empty() && schemes.size() == 1)) {
            path = "/schemes/" + std::to_string(i);
            return s;
        }
    }
    if (wanted.empty())
        fail(file + ": /schemes", "holds " + std::to_string(schemes.size()) + " schemes (" + scheme_names(schemes) +
                                      "): choose one with --scheme NAME");
    fail(file + ": /schemes", "no scheme named '" + wanted + "' (there are: " + scheme_names(schemes) + ")");
}

}  // namespace

Scheme read_windows_terminal(const Input& in, const ReadOptions& options) {
    const json doc = parse(in);
    std::string path;
    const json& scheme = choose(doc, options.scheme_name, in.name, path);
    if (!scheme.is_object()) fail(in.name + ": " + path, "not a JSON object");
    Scheme s;
    s.order = Order::TERMINAL;
    s.where = in.name + ": " + (path.empty() ? "/" : path);
    for (int i = 0; i < COLOURS; ++i) {
        s.slot_names[i] = KEYS[i];
        if (!scheme.contains(KEYS[i])) continue;
        const std::string where = in.name + ": " + path + "/" + KEYS[i];
        const json& value = scheme[KEYS[i]];
        if (!value.is_string()) fail(where, "not a colour string \"#rrggbb\"");
        const auto colour = parse_hex_colour(value.get<std::string>());
        if (!colour) fail(where, "'" + value.get<std::string>() + "' is not a colour #rrggbb");
        s.colours[i] = *colour;
    }
    return s;
}

std::string write_windows_terminal(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name) {
    nlohmann::ordered_json scheme;
    scheme["name"] = scheme_name;
    for (int i = 0; i < COLOURS; ++i) scheme[KEYS[i]] = hex_colour(colours[i]);
    scheme["background"] = hex_colour(colours[TERMINAL_BACKGROUND]);
    scheme["foreground"] = hex_colour(colours[TERMINAL_FOREGROUND]);
    scheme["cursorColor"] = hex_colour(colours[TERMINAL_BRIGHT_WHITE]);
    return scheme.dump(JSON_INDENT) + "\n";
}

}  // namespace palette
