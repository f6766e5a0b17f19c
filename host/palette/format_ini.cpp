// The "key = value" formats of terminals, read by hand line by line:
// Konsole, xfce4-terminal, foot, GNOME Terminal (dconf dump), Terminator,
// PuTTY (.reg), mintty, Termux and Ghostty.
#include <cctype>
#include <cstdio>

#include "host/palette/formats.h"
#include "host/palette/text.h"

namespace palette {

namespace {

// Turns sixteen-colour palettes from line-based text into a Scheme and back into text. Apart from
// the Termux reader, which splits its own lines, the readers take key/value lines from ini_lines,
// map a key or section to a slot, and pass the value through a colour parser and then need, which
// raises the error. Slots 0..7 are the normal colours and 8..15 the bright ones, so a bright
// colour's slot is its number plus NORMAL. Readers of files with several palettes collect the
// names and let choose_scheme give the index. The writers build the whole text in memory, with
// slot 0 as background and slot 7 as foreground.
constexpr int NORMAL = 8;

// One "key = value" line of an INI-like file, with the sections it is in:
// `section` of [name], `subsection` of [[name]] (Terminator's profiles).
struct IniLine {
    // Kept for error messages, where() turns it into a place in the file; the other members are
    // views into the text given to ini_lines, so that text must outlive the line.
    int number;
    std::string_view section;
    std::string_view subsection;
    std::string_view key;
    std::string_view value;
};

// Walks the text once, carrying the current section names along and copying them into each key
// line. Lines that are neither a header nor hold the separator are dropped without an error, so
// callers see just what they can match.
std::vector<IniLine> ini_lines(std::string_view text, std::string_view comments, char separator = '=') {
    std::vector<IniLine> out;
    std::string_view section, subsection;
    for (const Line& l : split_lines(text)) {
        const std::string_view line = l.text;
        // A comment is recognised by the first character alone; a ';' or '#' further along belongs
        // to the value, which colour lists such as "#000000;#aa0000" depend on.
        if (line.empty() || comments.find(line.front()) != std::string_view::npos) continue;
        if (line.front() == '[' && line.back() == ']') {
            // The number of opening brackets tells the level: "[profiles]" gives 1 and sets the
            // section, "[[default]]" gives 2 and sets the subsection.
            size_t depth = 0;
            while (depth < line.size() && line[depth] == '[') ++depth;
            std::string_view name = line.substr(depth);
            while (!name.empty() && name.back() == ']') name.remove_suffix(1);
            name = trim(name);
            if (depth <= 1) {
                section = name;
                // A new section ends the subsection of the one before; without this a key would
                // seem to belong to a profile of an earlier section.
                subsection = {};
            } else {
                subsection = name;
            }
            continue;
        }
        // Splits at the first separator, so the value may hold more of them: "palette = 1=#ff0000"
        // gives the key "palette" and the value "1=#ff0000", which read_ghostty splits again.
        const size_t at = line.find(separator);
        if (at == std::string_view::npos) continue;
        out.push_back({l.number, section, subsection, trim(line.substr(0, at)), trim(line.substr(at + 1))});
    }
    return out;
}

std::string where(const Input& in, const IniLine& line) { return at_line(in.name, line.number); }

// Takes off one matching pair of quotes and leaves escapes as they are; gvariant_string is the
// variant that undoes them. The length test keeps a lone quote from counting as both ends.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// "#rgb", "#rrggbb", "#rrrgggbbb", "#rrrrggggbbbb" (GTK and Termux take
// them all), and with `css` also "rgb(r,g,b)" and "rgba(r,g,b,a)".
std::optional<Rgb> parse_css_colour(std::string_view text, bool css) {
    text = trim(text);
    if (!text.empty() && text.front() == '#') {
        const size_t digits = text.size() - 1;
        // The digits must share out evenly over three channels: "#ffcc00" has 6, so 2 per channel,
        // and "#ffffcccc0000" has 12, so 4 per channel. A count such as 4 or 8 is refused here.
        if (digits % 3 != 0) return std::nullopt;
        return parse_hex_digits(text.substr(1), static_cast<int>(digits / 3));
    }
    if (!css) return std::nullopt;
    const std::string head = lower(text.substr(0, 5));
    // `open` is the length of the opening, so it also marks where the numbers start; 0 means
    // neither form matched. The longer "rgba(" cannot pass for "rgb(" because their fourth
    // characters differ.
    size_t open = head.substr(0, 4) == "rgb(" ? 4 : head == "rgba(" ? 5 : 0;
    // Testing `open` first matters: an empty text has open == 0, so back() is not reached for it.
    // A closing ')' also proves that the text is longer than the opening, so the length below
    // cannot wrap.
    if (open == 0 || text.back() != ')') return std::nullopt;
    std::string_view inside = text.substr(open, text.size() - open - 1);
    if (open == 5) {  // the alpha goes
        // The last comma separates the alpha: "rgba(1,2,3,0.5)" leaves "1,2,3", which then goes
        // the same way as the rgb form.
        const size_t comma = inside.rfind(',');
        if (comma == std::string_view::npos) return std::nullopt;
        inside = inside.substr(0, comma);
    }
    return parse_decimal_triple(inside);
}

// Joins the optional results of the parsers to the error reporting: `value` is the text to quote
// and `forms` names what was expected. It relies on fail() not returning, since the colour is
// dereferenced right after.
Rgb need(std::optional<Rgb> colour, std::string_view value, const std::string& at, const char* forms) {
    if (!colour) fail(at, quote(value) + " is not a colour " + forms);
    return *colour;
}

// A comment line of a written file: the name on one line.
std::string comment(const char* mark, const std::string& name) { return std::string(mark) + " " + name + "\n"; }

// -------------------------------------------------------- GVariant strings

// The strings of a GVariant list "['a', 'b']" as dconf writes it, or
// nothing when it is none. Escapes are undone.
std::optional<std::vector<std::string>> gvariant_strings(std::string_view v) {
    // An empty list carries its type in GVariant text, "@as []", since its elements can't show it;
    // the prefix goes before the brackets are checked.
    if (v.substr(0, 3) == "@as") v = trim(v.substr(3));
    if (v.size() < 2 || v.front() != '[' || v.back() != ']') return std::nullopt;
    v = v.substr(1, v.size() - 2);
    std::vector<std::string> out;
    size_t i = 0;
    const auto blanks = [&] {
        while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    };
    blanks();
    // One string per round: the opening quote, the characters up to the same quote, then a comma
    // or the end. "'a', 'b'" gives a and b. A comma after the last string is accepted, as the loop
    // then finds nothing left.
    while (i < v.size()) {
        const char q = v[i];
        if (q != '\'' && q != '"') return std::nullopt;
        std::string s;
        for (++i; i < v.size() && v[i] != q; ++i) {
            // The backslash is dropped and the character after it kept as it stands, so an escaped
            // quote does not end the string.
            if (v[i] == '\\' && i + 1 < v.size()) ++i;
            s += v[i];
        }
        // The text ran out before the closing quote, so the list is malformed and yields nothing
        // rather than a shortened string.
        if (i >= v.size()) return std::nullopt;
        ++i;
        out.push_back(std::move(s));
        blanks();
        if (i < v.size()) {
            if (v[i] != ',') return std::nullopt;
            ++i;
            blanks();
        }
    }
    return out;
}

// The single-string counterpart of gvariant_strings, used for a profile's visible name. Text
// without matching quotes is returned as it is, not refused, because a name serves just for
// choosing and messages.
std::string gvariant_string(std::string_view v) {
    v = trim(v);
    if (v.size() < 2 || (v.front() != '\'' && v.front() != '"') || v.back() != v.front()) return std::string(v);
    std::string s;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        // The bound keeps the skip inside the quotes: a backslash right before the closing quote
        // is copied, where stepping on would add that quote to the result. 'it\'s' gives it's.
        if (v[i] == '\\' && i + 2 < v.size()) ++i;
        s += v[i];
    }
    return s;
}

// A list of up to 16 colours, separated by `separator`, into slots 0..15.
void read_colour_list(std::string_view list, char separator, bool css, const std::string& at, Scheme& s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The test is <= so that a separator at the very end still yields a last, empty part, and an
    // empty list yields one empty part. When find() gives npos, min() turns it into the list's
    // end, and start then passes the size and ends the loop.
    while (start <= list.size()) {
        const size_t end = std::min(list.find(separator, start), list.size());
        parts.push_back(trim(list.substr(start, end - start)));
        start = end + 1;
    }
    // One trailing separator is forgiven: "a;b;" splits into a, b and an empty part, which goes.
    // With "a;b;;" an empty part stays and fails as a colour. The size test keeps the single empty
    // part of an empty list, so that fails too.
    if (parts.size() > 1 && parts.back().empty()) parts.pop_back();  // a separator at the end
    // Checked before the loop below, since the part's index is used directly as the slot. A
    // shorter list is allowed and leaves the later slots as they were.
    if (parts.size() > COLOURS) fail(at, std::to_string(parts.size()) + " colours in the palette; 16 at most");
    for (size_t i = 0; i < parts.size(); ++i)
        s.colours[i] = need(parse_css_colour(unquote(parts[i]), css), parts[i], at, "#rrggbb");
}

// ----------------------------------------------------------------- PuTTY

// PuTTY keeps a session's name with blanks, '\', '*', '?', '%', control
// codes and a leading '.' written as %XX.
std::string putty_unmunge(std::string_view s) {
    // Undoes putty_munge: "my%20host" becomes "my host". A '%' not followed by two hex digits is
    // copied as it stands, so this step has no failure of its own.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The bound makes both digits lie inside the text, and the casts matter because isxdigit
        // is undefined for negative char values. With the digits checked here, stoi has a valid
        // number to convert.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Escapes by byte, so a UTF-8 letter becomes several %XX groups and the result is plain ASCII,
// which utf16le needs. ".a b" becomes "%2Ea%20b"; a '.' further along is left alone.
std::string putty_munge(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || c == '\\' || c == '*' || c == '?' || c == '%' || c < ' ' || c >= 0x7F || (c == '.' && i == 0)) {
            // Room for '%', two digits and the terminating null.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

constexpr std::string_view PUTTY_SESSIONS = "\\Sessions\\";
constexpr int PUTTY_FIRST_ANSI = 6;  // Colour0..5: foreground, bold foreground, background, bold background, cursor

// The UTF-16LE bytes of `text` with a byte order mark, as regedit writes.
std::string utf16le(const std::string& text) {
    // The mark's bytes FF FE announce little-endian order, and each character then puts its low
    // byte first: 'A' is 41 00. Widening by a zero byte is right just for ASCII, so a caller must
    // escape other text beforehand.
    std::string out = "\xFF\xFE";
    for (char c : text) {
        out += c;  // the text is ASCII: munged names and numbers
        out += '\0';
    }
    return out;
}

// In slot order; slots 8..15 use the same names with "Bold" in front, so both the reader and the
// writer index with i % NORMAL.
const char* const MINTTY_NAMES[NORMAL] = {"Black", "Red", "Green", "Yellow", "Blue", "Magenta", "Cyan", "White"};

}  // namespace

// ---------------------------------------------------------------- Konsole

Scheme read_konsole(const Input& in) {
    // The colour's number is in the group's name and the key is the same "Color" throughout, so
    // the section decides the slot. Where a group is repeated, its last colour stays.
    Scheme s = terminal_scheme(in.name);
    for (int i = 0; i < COLOURS; ++i)
        s.slot_names[i] = "[Color" + std::to_string(i % NORMAL) + (i >= NORMAL ? "Intense]" : "]");
    for (const IniLine& line : ini_lines(in.text, "#;")) {
        if (line.key != "Color") continue;
        std::string_view section = line.section;
        // "Color3Intense" loses its suffix and becomes "Color3" with intense set, which leads to
        // slot 3 + 8 = 11. The suffix must go first, or the number parser would be given
        // "3Intense".
        const bool intense = section.size() > 7 && section.substr(section.size() - 7) == "Intense";
        if (intense) section.remove_suffix(7);
        // Skips groups such as [Background] and [Foreground], whose colours have no slot of their
        // own.
        if (section.substr(0, 5) != "Color") continue;
        const auto n = parse_number(section.substr(5), 0, NORMAL - 1);
        if (!n) continue;
        const std::string_view v = line.value;
        // The decimal form is tried first and hex second; need reports the value if neither fits.
        s.colours[*n + (intense ? NORMAL : 0)] =
            need(parse_decimal_triple(v) ? parse_decimal_triple(v) : parse_hex_colour(v), v, where(in, line),
                 "r,g,b (decimals 0..255)");
    }
    return s;
}

std::string write_konsole(const std::array<Rgb, COLOURS>& colours, const std::string& name) {
    std::string name_escaped;
    // A backslash starts an escape in the values of this format, so one in the name is doubled to
    // be read back as itself.
    for (char c : name) name_escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    std::string out;
    const auto group = [&](const std::string& title, const Rgb& c) {
        out += "[" + title + "]\nColor=" + decimal_triple(c) + "\n\n";
    };
    group("Background", colours[0]);
    group("BackgroundIntense", colours[NORMAL]);
    for (int i = 0; i < NORMAL; ++i) {
        group("Color" + std::to_string(i), colours[i]);
        group("Color" + std::to_string(i) + "Intense", colours[i + NORMAL]);
    }
    group("Foreground", colours[7]);
    group("ForegroundIntense", colours[15]);
    return out + "[General]\nDescription=" + name_escaped + "\nOpacity=1\n";
}

// ---------------------------------------------------------- xfce4-terminal

Scheme read_xfce4_terminal(const Input& in) {
    Scheme s = terminal_scheme(in.name, "ColorPalette entry ");
    bool found = false;
    for (const IniLine& line : ini_lines(in.text, "#;")) {
        if (line.key != "ColorPalette") continue;
        found = true;
        // Starts afresh for each ColorPalette line, so with several the last one counts whole; a
        // short last list does not keep colours of a longer earlier one. The scheme's place also
        // becomes that line.
        s = terminal_scheme(where(in, line), "ColorPalette entry ");
        read_colour_list(line.value, ';', true, where(in, line), s);
    }
    if (!found) fail(in.name, "no ColorPalette= line");
    return s;
}

std::string write_xfce4_terminal(const std::array<Rgb, COLOURS>& colours, const std::string& name) {
    std::string out = "[Scheme]\nName=";
    for (char c : name) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    out += "\nColorForeground=" + hex_colour(colours[7]) + "\nColorBackground=" + hex_colour(colours[0]) +
           "\nColorCursor=" + hex_colour(colours[15]) + "\nColorPalette=";
    // Semicolons stand between the entries and the line end follows the last, so the list has
    // exactly 16 parts.
    for (int i = 0; i < COLOURS; ++i) out += hex_colour(colours[i]) + (i + 1 < COLOURS ? ";" : "\n");
    return out;
}

// ------------------------------------------------------------------- foot

Scheme read_foot(const Input& in) {
    Scheme s = terminal_scheme(in.name, "regular");
    for (int i = NORMAL; i < COLOURS; ++i) s.slot_names[i] = "bright" + std::to_string(i - NORMAL);
    const std::vector<IniLine> lines = ini_lines(in.text, "#;");
    // foot 1.23 calls [colors] [colors-dark]; a file with both means the new one.
    bool dark = false;
    // Needs its own pass over the lines, because the section to read must be known before the
    // first colour is taken, whichever section comes first in the file.
    for (const IniLine& line : lines) dark = dark || line.section == "colors-dark";
    for (const IniLine& line : lines) {
        if (line.section != (dark ? "colors-dark" : "colors")) continue;
        // Stays -1 for other keys, such as foreground, and for an unusable number; those are
        // skipped without an error. "bright3" gives 3 + 8 = 11.
        int slot = -1;
        if (line.key.substr(0, 7) == "regular") {
            if (const auto n = parse_number(line.key.substr(7), 0, NORMAL - 1)) slot = *n;
        } else if (line.key.substr(0, 6) == "bright") {
            if (const auto n = parse_number(line.key.substr(6), 0, NORMAL - 1)) slot = *n + NORMAL;
        }
        if (slot < 0) continue;
        std::string_view v = line.value;
        // The format writes colours without '#', but one in front is tolerated; the message still
        // quotes the value as it was in the file.
        if (!v.empty() && v.front() == '#') v.remove_prefix(1);
        s.colours[slot] = need(parse_hex_digits(v), line.value, where(in, line), "rrggbb");
    }
    return s;
}

std::string write_foot(const std::array<Rgb, COLOURS>& colours, const std::string& name) {
    // hex_colour puts a '#' in front, which this format does without.
    const auto plain = [](const Rgb& c) { return hex_colour(c).substr(1); };
    std::string out = comment("#", name) + "[colors]\nforeground=" + plain(colours[7]) + "\nbackground=" +
                      plain(colours[0]) + "\n";
    for (int i = 0; i < NORMAL; ++i) out += "regular" + std::to_string(i) + "=" + plain(colours[i]) + "\n";
    for (int i = 0; i < NORMAL; ++i) out += "bright" + std::to_string(i) + "=" + plain(colours[i + NORMAL]) + "\n";
    return out;
}

// ---------------------------------------------------------- GNOME Terminal

Scheme read_gnome_terminal(const Input& in, const ReadOptions& options) {
    // Points into `lines`, which must therefore stay unchanged while profiles are in use.
    // `profiles` and `names` grow together, so an index from choose_scheme fits both.
    struct Profile {
        std::string name;
        const IniLine* palette = nullptr;
    };
    const std::vector<IniLine> lines = ini_lines(in.text, "#;");
    std::vector<Profile> profiles;
    std::vector<std::string> names;
    for (const IniLine& line : lines) {
        if (line.key != "palette") continue;
        // The section's name stands in until a visible-name is found, so a profile without one can
        // still be chosen and named in messages.
        Profile p{std::string(line.section), &line};
        // Looks through the whole file, since visible-name may stand before or after the palette
        // of the same section.
        for (const IniLine& other : lines) {
            if (other.section == line.section && other.key == "visible-name") p.name = gvariant_string(other.value);
        }
        profiles.push_back(p);
        names.push_back(p.name);
    }
    if (profiles.empty()) fail(in.name, "no palette= line: not a GNOME Terminal profile");
    const Profile& chosen = profiles[choose_scheme(names, options.scheme_name, in.name)];
    const std::string at = where(in, *chosen.palette);
    const auto strings = gvariant_strings(chosen.palette->value);
    if (!strings) fail(at, "palette is not a list of strings ['#rrggbb', ...]");
    // As in read_colour_list, the count is checked before an index is used as a slot; a shorter
    // list leaves the remaining slots as terminal_scheme set them.
    if (strings->size() > COLOURS) fail(at, std::to_string(strings->size()) + " colours in the palette; 16 at most");
    Scheme s = terminal_scheme(at, "palette entry ");
    for (size_t i = 0; i < strings->size(); ++i)
        s.colours[i] = need(parse_css_colour((*strings)[i], true), (*strings)[i], at, "#rrggbb or rgb(r,g,b)");
    return s;
}

std::string write_gnome_terminal(const std::array<Rgb, COLOURS>& colours, const std::string& name) {
    std::string palette;
    // The separator comes before every entry but the first, giving 'a', 'b' without a comma at the
    // end.
    for (int i = 0; i < COLOURS; ++i) palette += (i ? ", '" : "'") + hex_colour(colours[i]) + "'";
    return "[/]\nvisible-name=" + quoted_string(name, '\'') + "\nbackground-color='" + hex_colour(colours[0]) +
           "'\nforeground-color='" + hex_colour(colours[7]) + "'\npalette=[" + palette +
           "]\nuse-theme-colors=false\nbold-color-same-as-fg=true\n";
}

// ------------------------------------------------------------- Terminator

Scheme read_terminator(const Input& in, const ReadOptions& options) {
    std::vector<const IniLine*> palettes;
    std::vector<std::string> names;
    // Just '#' starts a comment here, unlike the readers that also pass ';'.
    const std::vector<IniLine> lines = ini_lines(in.text, "#");
    for (const IniLine& line : lines) {
        // Both levels count: the key must be in [profiles], and the [[name]] below it gives the
        // name to choose by.
        if (line.section != "profiles" || line.key != "palette") continue;
        palettes.push_back(&line);
        names.emplace_back(unquote(line.subsection));
    }
    if (palettes.empty()) fail(in.name, "no palette = \"...\" in a [[profile]] under [profiles]");
    const IniLine& chosen = *palettes[choose_scheme(names, options.scheme_name, in.name)];
    Scheme s = terminal_scheme(where(in, chosen), "palette entry ");
    // The quotes enclose the whole list, so they go before the split; otherwise the first and last
    // colours would each carry one.
    read_colour_list(unquote(chosen.value), ':', false, where(in, chosen), s);
    return s;
}

// ------------------------------------------------------------------ PuTTY

Scheme read_putty(const Input& in, const ReadOptions& options) {
    std::vector<std::string> names;
    std::vector<std::string_view> keys;  // the registry key of each session
    const std::vector<IniLine> lines = ini_lines(in.text, ";");
    for (const IniLine& line : lines) {
        if (line.key.substr(0, 7) != "\"Colour") continue;
        // A session has many Colour lines in a row; comparing with the last key noted adds its
        // name once, which works because a section's lines follow each other.
        if (!keys.empty() && keys.back() == line.section) continue;
        const size_t at = line.section.rfind(PUTTY_SESSIONS);
        keys.push_back(line.section);
        // The name is what follows "\Sessions\" in the registry path, unescaped; a path without
        // that part is used whole.
        names.push_back(at == std::string_view::npos ? std::string(line.section)
                                                     : putty_unmunge(line.section.substr(at + PUTTY_SESSIONS.size())));
    }
    if (keys.empty()) fail(in.name, "no \"ColourN\" values: not a PuTTY session");
    const std::string_view key = keys[choose_scheme(names, options.scheme_name, in.name)];
    Scheme s = terminal_scheme(in.name, "Colour");
    // Normal and bold alternate in this numbering: slot 1 is Colour8 and slot 9 is Colour9, up to
    // Colour21 for slot 15. The loop below applies the inverse.
    for (int i = 0; i < COLOURS; ++i)
        s.slot_names[i] = "Colour" + std::to_string(PUTTY_FIRST_ANSI + (i % NORMAL) * 2 + (i >= NORMAL ? 1 : 0));
    for (const IniLine& line : lines) {
        if (line.section != key) continue;
        const std::string_view k = unquote(line.key);
        if (k.substr(0, 6) != "Colour") continue;
        const auto n = parse_number(k.substr(6), 0, 99);
        // Keeps 6..21; the numbers below are foreground, background and cursor, which have no
        // slot.
        if (!n || *n < PUTTY_FIRST_ANSI || *n >= PUTTY_FIRST_ANSI + COLOURS) continue;
        // Colour9 gives (9 - 6) / 2 = 1 with remainder 1, so bold red, slot 9.
        const int ansi = (*n - PUTTY_FIRST_ANSI) / 2;
        const bool bold = (*n - PUTTY_FIRST_ANSI) % 2 == 1;
        const std::string_view v = line.value;
        // Registry strings are quoted, so another kind of value, such as a dword, is refused here
        // with a message of its own. The length test keeps a lone quote from passing as both ends.
        if (v.size() < 2 || v.front() != '"' || v.back() != '"')
            fail(where(in, line), quote(v) + " is not a string value \"r,g,b\"");
        s.colours[ansi + (bold ? NORMAL : 0)] = need(parse_decimal_triple(unquote(v)), v, where(in, line), "\"r,g,b\"");
    }
    return s;
}

std::string write_putty(const std::array<Rgb, COLOURS>& colours, const std::string& name) {
    const auto value = [&](int n, const Rgb& c) {
        return "\"Colour" + std::to_string(n) + "\"=\"" + decimal_triple(c) + "\"\r\n";
    };
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\SimonTatham\\PuTTY\\Sessions\\" +
                       putty_munge(name) + "]\r\n";
    // Colour0..5 in order: foreground and its bold, background and its bold, then the cursor's
    // text and the cursor itself, which swap background and foreground so that text under it stays
    // readable.
    const Rgb heads[PUTTY_FIRST_ANSI] = {colours[7], colours[15], colours[0], colours[8], colours[0], colours[7]};
    for (int n = 0; n < PUTTY_FIRST_ANSI; ++n) text += value(n, heads[n]);
    for (int k = 0; k < NORMAL; ++k) {
        text += value(PUTTY_FIRST_ANSI + 2 * k, colours[k]);
        text += value(PUTTY_FIRST_ANSI + 2 * k + 1, colours[k + NORMAL]);
    }
    // The conversion comes last, over the finished text, so that the byte order mark stands once
    // at the start.
    return utf16le(text);
}

// ----------------------------------------------------------------- mintty

Scheme read_mintty(const Input& in) {
    Scheme s = terminal_scheme(in.name);
    for (int i = 0; i < COLOURS; ++i) s.slot_names[i] = std::string(i >= NORMAL ? "Bold" : "") + MINTTY_NAMES[i % NORMAL];
    for (const IniLine& line : ini_lines(in.text, "#")) {
        const std::string key = lower(line.key);
        for (int i = 0; i < COLOURS; ++i) {
            // Names are compared without regard to case and as a whole, so "boldred" matches
            // BoldRed and not Red. Keys that match none of the sixteen are passed over.
            if (key != lower(s.slot_names[i])) continue;
            const std::string_view v = line.value;
            s.colours[i] = need(parse_decimal_triple(v) ? parse_decimal_triple(v) : parse_hex_colour(v), v,
                                where(in, line), "r,g,b or #rrggbb");
        }
    }
    return s;
}

std::string write_mintty(const std::array<Rgb, COLOURS>& colours, const std::string& name) {
    std::string out = comment("#", name) + "ForegroundColour=" + decimal_triple(colours[7]) +
                      "\nBackgroundColour=" + decimal_triple(colours[0]) + "\n";
    for (int i = 0; i < COLOURS; ++i)
        out += std::string(i >= NORMAL ? "Bold" : "") + MINTTY_NAMES[i % NORMAL] + "=" + decimal_triple(colours[i]) + "\n";
    return out;
}

// ------------------------------------------------------------------ Termux

Scheme read_termux(const Input& in) {
    Scheme s = terminal_scheme(in.name);
    // Splits the lines itself instead of calling ini_lines, because a key here can end at any of
    // several characters and '!' also starts a comment.
    for (const Line& l : split_lines(in.text)) {
        const std::string_view line = l.text;
        if (line.empty() || line.front() == '#' || line.front() == '!') continue;
        // A properties key ends at '=', ':' or a blank; one of them may follow the blanks.
        const size_t end = line.find_first_of("=: \t");
        if (end == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, end);
        std::string_view value = trim(line.substr(end));
        // "color1 = #ff0000" ends its key at the blank, leaving "= #ff0000", while "color1:
        // #ff0000" leaves ": #ff0000"; both come down to "#ff0000". One separator goes, so a
        // second would stay in the value and fail as a colour.
        if (!value.empty() && (value.front() == '=' || value.front() == ':')) value = trim(value.substr(1));
        if (key.substr(0, 5) != "color") continue;
        const auto n = parse_number(key.substr(5), 0, 255);
        // The range up to 255 is parsed, but colours from 16 on have no slot and are passed over,
        // as is a key with no usable number.
        if (!n || *n >= COLOURS) continue;
        s.colours[*n] = need(parse_css_colour(value, false), value, at_line(in.name, l.number), "#rrggbb");
    }
    return s;
}

std::string write_termux(const std::array<Rgb, COLOURS>& colours, const std::string& name) {
    std::string out = comment("#", name) + "foreground=" + hex_colour(colours[7]) + "\nbackground=" +
                      hex_colour(colours[0]) + "\ncursor=" + hex_colour(colours[15]) + "\n";
    for (int i = 0; i < COLOURS; ++i) out += "color" + std::to_string(i) + "=" + hex_colour(colours[i]) + "\n";
    return out;
}

// ----------------------------------------------------------------- Ghostty

Scheme read_ghostty(const Input& in) {
    Scheme s = terminal_scheme(in.name, "palette ");
    for (const IniLine& line : ini_lines(in.text, "#")) {
        if (line.key != "palette") continue;
        const size_t eq = line.value.find('=');
        // Here the index is part of the value: "1=#ff0000" splits into 1 and the colour. A missing
        // '=' leads to nullopt without using eq, and the failure below comes before eq is used as
        // a position.
        const auto n = eq == std::string_view::npos ? std::nullopt : parse_number(trim(line.value.substr(0, eq)), 0, 255);
        if (!n) fail(where(in, line), quote(line.value) + " is not N=#rrggbb with N in 0..255");
        // 16..255 are valid indices without a slot, so they are skipped before their colour is
        // looked at; an unusable index, by contrast, is an error.
        if (*n >= COLOURS) continue;
        std::string_view v = unquote(trim(line.value.substr(eq + 1)));
        if (!v.empty() && v.front() == '#') v.remove_prefix(1);
        const size_t digits = v.size() / 3;
        // Like parse_css_colour, this takes a third of the length per channel, so "f00" is read
        // with 1 digit and "ff0000" with 2; a length not divisible by three counts as no colour.
        s.colours[*n] = need(v.size() % 3 == 0 ? parse_hex_digits(v, static_cast<int>(digits)) : std::nullopt, v,
                             where(in, line), "#rrggbb");
    }
    return s;
}

std::string write_ghostty(const std::array<Rgb, COLOURS>& colours, const std::string& name) {
    std::string out = comment("#", name) + "background = " + hex_colour(colours[0]) + "\nforeground = " +
                      hex_colour(colours[7]) + "\n";
    for (int i = 0; i < COLOURS; ++i) out += "palette = " + std::to_string(i) + "=" + hex_colour(colours[i]) + "\n";
    return out;
}

}  // namespace palette
