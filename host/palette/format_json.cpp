// The JSON formats: Windows Terminal schemes (one scheme object with the
// keys black ... brightWhite, or a settings.json whose "schemes" array
// holds several), Tilix schemes ("palette": 16 colours) and VS Code
// settings (workbench.colorCustomizations, terminal.ansiBlack ...). All
// three allow comments and trailing commas, as their programs do. Errors
// point at the line of a syntax error, else at the JSON path.
#include <nlohmann/json.hpp>

#include "host/palette/formats.h"

namespace palette {

namespace {

using nlohmann::json;

// Reads three JSON layouts into a Scheme and writes two of them, Windows Terminal and Tilix. Each
// reader calls parse, which blanks comments and trailing commas and builds the document, then
// picks the object or array with the colours and passes the values through colour_at. The tables
// of keys are indexed by slot, so their order decides which colour lands where. References and
// pointers into the document are used until a reader returns, so it must live that long and stay
// unchanged. While choosing, the readers keep a JSON path beside the object, so that a message can
// name the exact value.
constexpr const char* KEYS[COLOURS] = {
    "black",       "red",       "green",       "yellow",       "blue",       "purple",       "cyan",       "white",
    "brightBlack", "brightRed", "brightGreen", "brightYellow", "brightBlue", "brightPurple", "brightCyan", "brightWhite",
};
// Same slot order as KEYS, with magenta where KEYS has purple.
constexpr const char* VSCODE_KEYS[COLOURS] = {
    "terminal.ansiBlack",       "terminal.ansiRed",        "terminal.ansiGreen",       "terminal.ansiYellow",
    "terminal.ansiBlue",        "terminal.ansiMagenta",    "terminal.ansiCyan",        "terminal.ansiWhite",
    "terminal.ansiBrightBlack", "terminal.ansiBrightRed",  "terminal.ansiBrightGreen", "terminal.ansiBrightYellow",
    "terminal.ansiBrightBlue",  "terminal.ansiBrightMagenta", "terminal.ansiBrightCyan", "terminal.ansiBrightWhite",
};
constexpr const char* VSCODE_SECTION = "workbench.colorCustomizations";
constexpr int TERMINAL_BACKGROUND = 0;
constexpr int TERMINAL_FOREGROUND = 7;
constexpr int TERMINAL_BRIGHT_WHITE = 15;
constexpr int JSON_INDENT = 4;

// Comments and commas before a closing bracket as blanks, line ends kept,
// so every byte keeps its place for the line of a message.
std::string without_comments(std::string_view text) {
    std::string out(text);
    size_t last_comma = std::string::npos;  // a comma with only blanks and comments after it
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '"') {
            // Steps over a whole string, so that "//" or a comma inside one is left alone; the
            // character after a backslash is skipped, so an escaped quote does not end it. The
            // loop stops on the closing quote, and the outer loop moves past it.
            for (++i; i < out.size() && out[i] != '"'; ++i) {
                if (out[i] == '\\') ++i;
            }
            last_comma = std::string::npos;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            out[i] = out[i + 1] = ' ';
            for (i += 2; i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/'); ++i) {
                if (out[i] != '\n') out[i] = ' ';
            }
            if (i < out.size()) {  // the closing "*/"
                out[i] = out[i + 1] = ' ';
                ++i;
            }
        } else if (c == ',') {
            // Remembered but not yet changed: whether a comma is a trailing one shows just at the
            // next character that is neither blank nor comment.
            last_comma = i;
        } else if (c == '}' || c == ']') {
            // The comma had nothing but blanks and comments after it before this bracket, so it
            // goes. The strict parser would refuse it.
            if (last_comma != std::string::npos) out[last_comma] = ' ';
            last_comma = std::string::npos;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            // Some other token follows, so the comma separates real elements and must stay.
            last_comma = std::string::npos;
        }
    }
    return out;
}

// The DOM builder of the library, but keeping the place and reason of an
// error (an overflowing number such as 1e999 included) instead of throwing.
struct Builder {
    // Does the actual building; the handlers below pass each event on to it and return its answer,
    // and a false answer stops the parser. Just parse_error is handled differently.
    nlohmann::detail::json_sax_dom_parser<json> dom;
    size_t error_byte = 0;
    std::string error;
    // The false turns off the library's exceptions in the builder; errors are to come out through
    // the members above.
    explicit Builder(json& target) : dom(target, false) {}
    bool null() { return dom.null(); }
    bool boolean(bool v) { return dom.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom.number_unsigned(v); }
    bool number_float(json::number_float_t v, const std::string& s) { return dom.number_float(v, s); }
    bool string(std::string& v) { return dom.string(v); }
    bool binary(json::binary_t& v) { return dom.binary(v); }
    bool start_object(std::size_t n) { return dom.start_object(n); }
    bool key(std::string& k) { return dom.key(k); }
    bool end_object() { return dom.end_object(); }
    bool start_array(std::size_t n) { return dom.start_array(n); }
    bool end_array() { return dom.end_array(); }
    // Keeps the position and text for parse() and returns false, which ends the parsing. The token
    // is not needed, since the exception's text already describes the problem.
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) {
        error_byte = byte;
        error = e.what();
        return false;
    }
};

json parse(const Input& in) {
    const std::string text = without_comments(in.text);
    json doc;
    Builder builder(doc);
    json::sax_parse(text, &builder);
    // The recorded text, not the result of sax_parse, tells success from failure, so parse_error
    // must leave a non-empty one.
    if (builder.error.empty()) return doc;
    // e.what() reads "[json.exception...] parse error at line L, column C: WHAT".
    std::string what = builder.error;
    const size_t column = what.find("column ");
    const size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
    // Cuts the text after "column C: ", because the library's line and column would repeat the
    // place given in front. An overflow message has no column, so there the bracketed prefix alone
    // goes: "[json.exception...] number overflow ..." becomes "number overflow ...".
    if (colon != std::string::npos) what = what.substr(colon + 2);
    else if (what.find("] ") != std::string::npos) what = what.substr(what.find("] ") + 2);
    // The library counts bytes from 1 and the line lookup wants an offset from 0; a 0 is kept, as
    // subtracting would wrap around. The offset fits the original text because blanking kept every
    // position.
    const size_t offset = builder.error_byte == 0 ? 0 : builder.error_byte - 1;
    fail(at_line(in.name, line_of_offset(in.text, offset)), "JSON " + what);
}

// A JSON path segment as RFC 6901 writes it.
std::string pointer(const std::string& key) {
    std::string out = "/";
    // Goes character by character, so the '~' of a new "~1" is not escaped again: "a/b~c" becomes
    // "/a~1b~0c".
    for (char c : key) out += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
    return out;
}

// The "name" of a scheme object: a string, else an error at its path.
std::string name_of(const json& scheme, const std::string& file, const std::string& path) {
    // A missing name is no error and gives an empty string; just a name of another type fails.
    if (!scheme.is_object() || !scheme.contains("name")) return "";
    const json& name = scheme["name"];
    if (!name.is_string()) fail(file + ": " + path + "/name", "not a string: a scheme's name is one");
    return name.get<std::string>();
}

Rgb colour_at(const json& value, const std::string& where) {
    // The type is tested first, since get<std::string>() throws the library's own exception for a
    // value that is not a string, without the place given here.
    if (!value.is_string()) fail(where, "not a colour string \"#rrggbb\"");
    const auto colour = parse_hex_colour(value.get<std::string>());
    if (!colour) fail(where, quote(value.get<std::string>()) + " is not a colour #rrggbb");
    return *colour;
}

// The scheme object to read and its JSON path.
const json& choose(const json& doc, const std::string& wanted, const std::string& file, std::string& path) {
    // Returns a reference into `doc` and sets `path` to match: empty for the document itself,
    // "/schemes/2" for the third entry of a list.
    if (!doc.is_object()) fail(file + ": /", "not a JSON object: a Windows Terminal scheme is one");
    if (!doc.contains("schemes")) {
        path = "";
        const std::string name = name_of(doc, file, "");
        // With a single scheme there is nothing to choose, but a name that was asked for must
        // still match, or the wrong scheme would be read unnoticed. An empty `wanted` accepts
        // whatever is there.
        if (!wanted.empty() && name != wanted)
            fail(file + ": /name", "the file holds the scheme " + quote(name) + ", not " + quote(wanted));
        return doc;
    }
    const json& schemes = doc["schemes"];
    if (!schemes.is_array() || schemes.empty()) fail(file + ": /schemes", "not a list of schemes");
    std::vector<std::string> names;
    // Goes through the whole list before choosing, so a malformed entry is reported even if
    // another one is wanted. One name is added per entry, which keeps the index from choose_scheme
    // valid for the list.
    for (size_t i = 0; i < schemes.size(); ++i) {
        const std::string at = "/schemes/" + std::to_string(i);
        if (!schemes[i].is_object()) fail(file + ": " + at, "not a JSON object: a scheme is one");
        names.push_back(name_of(schemes[i], file, at));
    }
    const size_t i = choose_scheme(names, wanted, file + ": /schemes");
    path = "/schemes/" + std::to_string(i);
    return schemes[i];
}

// The ordered type writes keys in the order they were added, where the plain json type would sort
// them.
std::string dump(const nlohmann::ordered_json& j) { return j.dump(JSON_INDENT) + "\n"; }

}  // namespace

Scheme read_windows_terminal(const Input& in, const ReadOptions& options) {
    const json doc = parse(in);
    std::string path;
    const json& scheme = choose(doc, options.scheme_name, in.name, path);
    Scheme s;
    s.order = Order::TERMINAL;
    s.where = in.name + ": " + (path.empty() ? "/" : path);
    for (int i = 0; i < COLOURS; ++i) {
        s.slot_names[i] = KEYS[i];
        // contains() comes first because operator[] on a const object must not be given a missing
        // key. A missing colour is no error here; its slot stays unset.
        if (scheme.contains(KEYS[i])) s.colours[i] = colour_at(scheme[KEYS[i]], in.name + ": " + path + "/" + KEYS[i]);
    }
    return s;
}

std::string write_windows_terminal(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name) {
    nlohmann::ordered_json scheme;
    scheme["name"] = scheme_name;
    for (int i = 0; i < COLOURS; ++i) scheme[KEYS[i]] = hex_colour(colours[i]);
    // The extra colours are taken from the palette: background from black, foreground from white
    // and cursor from bright white.
    scheme["background"] = hex_colour(colours[TERMINAL_BACKGROUND]);
    scheme["foreground"] = hex_colour(colours[TERMINAL_FOREGROUND]);
    scheme["cursorColor"] = hex_colour(colours[TERMINAL_BRIGHT_WHITE]);
    return dump(scheme);
}

Scheme read_tilix(const Input& in) {
    const json doc = parse(in);
    if (!doc.is_object() || !doc.contains("palette")) fail(in.name + ": /", "no \"palette\": not a Tilix scheme");
    // Called for its check alone: a name that is not a string is an error, though the name itself
    // is not used.
    name_of(doc, in.name, "");
    const json& palette = doc["palette"];
    if (!palette.is_array()) fail(in.name + ": /palette", "not a list of colours");
    // The index of an entry is its slot, so the count must be checked before the loop below. A
    // shorter list leaves the last slots unset.
    if (palette.size() > COLOURS)
        fail(in.name + ": /palette", std::to_string(palette.size()) + " colours; 16 at most");
    Scheme s;
    s.order = Order::TERMINAL;
    s.where = in.name + ": /palette";
    for (int i = 0; i < COLOURS; ++i) s.slot_names[i] = "/palette/" + std::to_string(i);
    for (size_t i = 0; i < palette.size(); ++i)
        s.colours[i] = colour_at(palette[i], in.name + ": /palette/" + std::to_string(i));
    return s;
}

std::string write_tilix(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name) {
    nlohmann::ordered_json scheme;
    scheme["name"] = scheme_name;
    scheme["comment"] = "written by kromat-palette";
    scheme["use-theme-colors"] = false;
    scheme["foreground-color"] = hex_colour(colours[TERMINAL_FOREGROUND]);
    scheme["background-color"] = hex_colour(colours[TERMINAL_BACKGROUND]);
    scheme["palette"] = nlohmann::ordered_json::array();
    for (const Rgb& c : colours) scheme["palette"].push_back(hex_colour(c));
    return dump(scheme);
}

// The colours of VS Code's settings: the terminal.ansi* keys of
// workbench.colorCustomizations, or of one of its "[Theme Name]" blocks.
Scheme read_vscode(const Input& in, const ReadOptions& options) {
    const json doc = parse(in);
    if (!doc.is_object()) fail(in.name + ": /", "not a JSON object: VS Code settings are one");
    std::string path = pointer(VSCODE_SECTION);
    const json* block = &doc;
    if (doc.contains(VSCODE_SECTION)) block = &doc[VSCODE_SECTION];
    else path = "";
    if (!block->is_object()) fail(in.name + ": " + path, "not a JSON object");
    // One known key is enough to count as a block of colours; missing ones simply leave their
    // slots unset later.
    const auto has_colours = [](const json& j) {
        for (const char* k : VSCODE_KEYS) {
            if (j.contains(k)) return true;
        }
        return false;
    };
    // The blocks that hold terminal colours: the top one first, then the themes'.
    std::vector<std::string> names;
    std::vector<const json*> blocks;
    std::vector<std::string> paths;
    if (has_colours(*block)) {
        // The empty name marks the top block, which has no theme. It is added before the themes,
        // so the test of names[0] further down can tell whether there is one.
        names.emplace_back("");
        blocks.push_back(block);
        paths.push_back(path);
    }
    for (auto it = block->begin(); it != block->end(); ++it) {
        const std::string& key = it.key();
        // Just keys of the form "[...]" name a theme; is_object() is tested before has_colours, so
        // a value of another type is passed over.
        if (key.size() < 2 || key.front() != '[' || key.back() != ']' || !it->is_object() || !has_colours(*it))
            continue;
        names.push_back(key.substr(1, key.size() - 2));
        blocks.push_back(&*it);
        paths.push_back(path + pointer(key));
    }
    if (blocks.empty()) fail(in.name + ": " + (path.empty() ? "/" : path), "no terminal.ansi* colours");
    size_t chosen = 0;
    // The top block is used when there is one and no theme was asked for. Otherwise the choice is
    // among the themes, with the top block left out of the candidates.
    if (!options.scheme_name.empty() || !(names.size() >= 1 && names[0].empty())) {
        std::vector<std::string> themes(names.begin() + (names[0].empty() ? 1 : 0), names.end());
        const size_t offset = names[0].empty() ? 1 : 0;
        if (themes.empty()) fail(in.name + ": " + path, "no [theme] block: --scheme chooses among them");
        // The offset puts back the place of the top block: with the names "", "A" and "B" and "B"
        // wanted, the themes are A and B, choose_scheme gives 1, and 1 + 1 = 2 is B's index in
        // `blocks` and `paths`.
        chosen = offset + choose_scheme(themes, options.scheme_name, in.name + ": " + path);
    }
    Scheme s;
    s.order = Order::TERMINAL;
    s.where = in.name + ": " + (paths[chosen].empty() ? "/" : paths[chosen]);
    for (int i = 0; i < COLOURS; ++i) {
        s.slot_names[i] = VSCODE_KEYS[i];
        if (blocks[chosen]->contains(VSCODE_KEYS[i]))
            s.colours[i] = colour_at((*blocks[chosen])[VSCODE_KEYS[i]], s.where + pointer(VSCODE_KEYS[i]));
    }
    return s;
}

}  // namespace palette
