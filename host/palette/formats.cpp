// The table of formats, telling a file's format, and the dispatch to each
// format's reader and writer. Detection reads each line once with plain
// prefix and suffix tests: time and stack stay linear in the file.
#include "host/palette/formats.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "host/palette/text.h"

namespace palette {

namespace {

// Ties each Format to its row of facts, its reader and its writer, and works out the format of a
// file from its bytes and name. detect goes through binary signatures, then the text, then the
// 48-byte size, then the file name. Text is judged by its opening and first line, then by scan,
// which collects Signals for detect_by_content to rank. read_scheme decodes the bytes where the
// reader wants text and completes the Scheme; write_scheme cleans the name and calls the writer. A
// new format needs a row in FORMATS and a case in both switches.
constexpr Order T = Order::TERMINAL;
// The three flags ending a row are list, exported and several. exported must agree with
// write_scheme, which throws for the rows that have it false, and the rows with several set are
// those whose readers take ReadOptions. The row order is the order of the help text.
const FormatInfo FORMATS[] = {
    {Format::WINDOWS_TERMINAL, "windows-terminal",
     "Windows Terminal scheme JSON (black ... brightWhite), or a settings.json with schemes", T, false, true, true},
    {Format::ITERM2, "iterm2", "iTerm2 .itermcolors (plist, XML or binary; Ansi 0 Color ... Ansi 15 Color)", T,
     false, true, false},
    {Format::XRESOURCES, "xresources",
     "Xresources (*color0: / *.color0: / URxvt.color0:, #rrggbb or rgb:rr/gg/bb, #define macros)", T, false, true,
     false},
    {Format::BASE16, "base16", "base16 scheme YAML (base00 ... base0F, as base16-shell maps them)", T,
     false, false, false},
    {Format::KITTY, "kitty", "kitty.conf colours (color0 #rrggbb)", T, false, true, false},
    {Format::ALACRITTY, "alacritty", "Alacritty TOML ([colors.normal] and [colors.bright])", T, false, true, false},
    {Format::GIMP, "gimp", "GIMP palette .gpl (its first 16 entries; PC order)", Order::PC, true, true, false},
    {Format::JASC, "jasc", "JASC-PAL palette (its first 16 entries; PC order)", Order::PC, true, true, false},
    {Format::SETVTRGB, "setvtrgb", "Linux console setvtrgb file (3 lines of 16 decimals, or 16 lines #rrggbb)", T,
     true, true, false},
    {Format::PAL, "pal", "KROMAT's own palette file: exactly 48 bytes, 6-bit red, green, blue, PC order",
     Order::PC, false, false, false},
    {Format::GHOSTTY, "ghostty", "Ghostty theme or config (palette = N=#rrggbb)", T, false, true, false},
    {Format::WEZTERM, "wezterm", "WezTerm colour scheme TOML ([colors] ansi = [...], brights = [...])", T, false, true,
     false},
    {Format::KONSOLE, "konsole", "Konsole .colorscheme ([ColorN] is colour N, [ColorNIntense] its bright one)", T,
     false, true, false},
    {Format::GNOME_TERMINAL, "gnome-terminal",
     "GNOME Terminal profiles as dconf dump writes them (palette=['#rrggbb' or 'rgb(r,g,b)', ...])", T, false, true,
     true},
    {Format::XFCE4_TERMINAL, "xfce4-terminal", "xfce4-terminal .theme (ColorPalette=#rrggbb;...)", T, false, true,
     false},
    {Format::FOOT, "foot", "foot .ini ([colors] or [colors-dark], regular0..7, bright0..7)", T, false, true, false},
    {Format::PUTTY, "putty",
     "PuTTY sessions .reg as regedit exports them (Colour6 + 2k is colour k, Colour7 + 2k its bright one)", T, false,
     true, true},
    {Format::TILIX, "tilix", "Tilix scheme JSON (\"palette\": 16 colours)", T, false, true, false},
    {Format::TERMINATOR, "terminator", "Terminator config (palette = \"#..:#..\" in [[profile]])", T, false,
     false, true},
    {Format::VSCODE, "vscode",
     "VS Code settings JSON (workbench.colorCustomizations terminal.ansi*, also per [theme])", T, false,
     false, true},
    {Format::WARP, "warp", "Warp theme YAML (terminal_colors: normal: and bright:)", T, false, true, false},
    {Format::MINTTY, "mintty", "mintty / WSLtty theme (Black=r,g,b ... BoldWhite=r,g,b)", T, false, true, false},
    {Format::TERMUX, "termux", "Termux colors.properties (color0=#rrggbb)", T, false, true, false},
};

// ------------------------------------------------------------ line tests

bool is_digits(std::string_view s) {
    // all_of is true for an empty range, so the empty string has to be ruled out first.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// N of `prefix`N with N in 0..max, or -1.
int numbered(std::string_view key, std::string_view prefix, int max) {
    // substr clamps to the length of key, so a key shorter than the prefix just compares unequal.
    // With prefix "color" and max 255, "color4" gives 4; as 0 is a valid number, callers test for
    // >= 0.
    if (key.substr(0, prefix.size()) != prefix) return -1;
    const auto n = parse_number(key.substr(prefix.size()), 0, max);
    return n ? *n : -1;
}

// key and value are views into the line that was split, so they last only as long as its text.
// found tells a missing separator from an empty key or value.
struct KeyValue {
    std::string_view key;
    std::string_view value;
    bool found = false;
};

// The line split at the first `separator`, both sides trimmed.
KeyValue split_at(std::string_view line, char separator) {
    // Only the first separator splits, so "palette = 3=#ff0000" gives the key "palette" and the
    // value "3=#ff0000", which scan splits again to find the index.
    const size_t at = line.find(separator);
    if (at == std::string_view::npos) return {};
    return {trim(line.substr(0, at)), trim(line.substr(at + 1)), true};
}

// The size test comes first because front() and back() need a line that is not empty; it also lets
// scan cut off both brackets without underflow.
bool is_section(std::string_view line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

// Strips every bracket at either end, so nested headers such as [[profile]] come out as "profile".
std::string_view section_name(std::string_view line) {
    while (!line.empty() && line.front() == '[') line.remove_prefix(1);
    while (!line.empty() && line.back() == ']') line.remove_suffix(1);
    return trim(line);
}

constexpr const char* MINTTY_KEYS[] = {"ForegroundColour", "BackgroundColour", "CursorColour", "Black", "Red",
                                       "Green", "Yellow", "Blue", "Magenta", "Cyan", "White", "BoldBlack",
                                       "BoldRed", "BoldGreen", "BoldYellow", "BoldBlue", "BoldMagenta", "BoldCyan",
                                       "BoldWhite"};

// The match is exact, case included: "Red" counts, while the lower-case "red" of other formats
// does not.
bool mintty_key(std::string_view key) {
    return std::any_of(std::begin(MINTTY_KEYS), std::end(MINTTY_KEYS), [&](const char* k) { return key == k; });
}

// The resource of an X line "*.color4: value" and the like: the last
// component names the colour.
bool xresources_colour_line(std::string_view line) {
    const KeyValue kv = split_at(line, ':');
    if (!kv.found || kv.key.empty()) return false;
    // For "*.color4" the last dot gives "color4"; a key without dot or star is taken whole.
    // Indexes up to 255 count, so a line for a colour beyond the first 16 is evidence too.
    const size_t last = kv.key.find_last_of(".*");
    const std::string_view name = last == std::string_view::npos ? kv.key : kv.key.substr(last + 1);
    return numbered(name, "color", 255) >= 0;
}

// Accepts digits, commas and blanks, and wants at least one digit, so a line of separators alone
// is not a list.
bool decimal_list(std::string_view line) {
    bool digit = false;
    for (char c : line) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c != ',' && c != ' ' && c != '\t') return false;
    }
    return digit;
}

// Sorts every line with text into one of three counts. One line of any other kind rules the format
// out, and so does a mix of the two forms: three decimal lines pass, as do 1 to 16 hex lines, but
// three decimal lines and one hex line do not.
bool looks_like_setvtrgb(const std::vector<Line>& lines) {
    int decimal = 0;
    int hex = 0;
    int other = 0;
    for (const Line& l : lines) {
        if (l.text.empty()) continue;
        if (decimal_list(l.text)) ++decimal;
        else if (parse_hex_colour(l.text)) ++hex;
        else ++other;
    }
    return other == 0 && ((decimal == 3 && hex == 0) || (hex > 0 && hex <= COLOURS && decimal == 0));
}

// What the lines of a text show, gathered in one pass.
struct Signals {
    // Several flags may be set by the same file; scan only records them, and the order of tests in
    // detect_by_content decides between them.
    bool putty = false, konsole = false, xfce4 = false, gnome = false, terminator = false, ghostty = false,
         foot = false, wezterm = false, alacritty = false, warp = false, base16 = false, mintty = false,
         termux = false, xresources = false, kitty = false;
};

Signals scan(const std::vector<Line>& lines) {
    Signals s;
    // The header last seen, kept from line to line because keys such as "ansi" or "regular0" count
    // only inside their section. It is empty until the first header.
    std::string_view section;
    for (const Line& l : lines) {
        const std::string_view line = l.text;
        if (line.empty()) continue;
        if (is_section(line)) {
            section = section_name(line);
            const std::string_view inner = line.substr(1, line.size() - 2);
            // Both "[Color3]" and "[Color3Intense]" count. The second has 13 characters inside the
            // brackets: the last 7 are "Intense" and the "Color3" before them gives 3. The size
            // test keeps size() - 7 from wrapping around.
            const int n = numbered(inner, "Color", 7);
            if (n >= 0 || (inner.size() > 6 && inner.substr(inner.size() - 7) == "Intense" &&
                           numbered(inner.substr(0, inner.size() - 7), "Color", 7) >= 0))
                s.konsole = true;
            // These headers are evidence enough by themselves; the inline form of the same tables
            // is caught further down under [colors].
            if (section == "colors.normal" || section == "colors.bright" || section == "colors.primary")
                s.alacritty = true;
            continue;
        }
        // A registry value such as "Colour6"="0,0,0" has its name in quotes. They are cut off
        // before the number is read, which is why the key must end in one.
        if (line.size() > 8 && line.substr(0, 7) == "\"Colour") {
            const KeyValue kv = split_at(line, '=');
            if (kv.found && kv.key.size() > 8 && kv.key.back() == '"' &&
                numbered(kv.key.substr(1, kv.key.size() - 2), "Colour", 99) >= 0)
                s.putty = true;
        }
        // Must come before the comment test, which would drop the line for its #. A line like
        // "#define Ansi_3_Color #b58900" marks Xresources; other defines are passed over.
        if (line.substr(0, 7) == "#define") {
            if (line.find("Ansi_") != std::string_view::npos && line.find("_Color") != std::string_view::npos)
                s.xresources = true;
            continue;
        }
        // The formats do not share one comment sign, so all three are skipped here. Lines that are
        // bare #rrggbb colours go with them, which is why looks_like_setvtrgb counts those by
        // itself.
        if (line.front() == '#' || line.front() == '!' || line.front() == ';') continue;
        const KeyValue eq = split_at(line, '=');
        const KeyValue colon = split_at(line, ':');
        // Whichever separator comes first is the one of this line.
        const bool by_eq = eq.found && (!colon.found || line.find('=') < line.find(':'));
        if (by_eq) {
            const std::string_view key = eq.key;
            const std::string_view value = eq.value;
            if (key == "ColorPalette") s.xfce4 = true;
            // Three formats use the key "palette", and the value tells them apart: a leading [ is
            // GNOME Terminal's list, digits before a second = are Ghostty's index, and colours
            // joined by colons are Terminator's.
            if (key == "palette" && !value.empty()) {
                if (value.front() == '[') s.gnome = true;
                const KeyValue index = split_at(value, '=');
                if (index.found && is_digits(index.key)) s.ghostty = true;
                if ((value.front() == '"' || value.front() == '#') && value.find(':') != std::string_view::npos)
                    s.terminator = true;
            }
            // foot, WezTerm and Alacritty can all have a [colors] section, so the section is not
            // enough. foot is known by numbered keys such as regular0, WezTerm by ansi or brights
            // opening a list, Alacritty by normal or bright opening an inline table.
            if ((section == "colors" || section == "colors-dark") &&
                (numbered(key, "regular", 7) >= 0 || numbered(key, "bright", 7) >= 0))
                s.foot = true;
            if (section == "colors" && (key == "ansi" || key == "brights") && !value.empty() && value.front() == '[')
                s.wezterm = true;
            if (section == "colors" && (key == "normal" || key == "bright") && !value.empty() && value.front() == '{')
                s.alacritty = true;
            if (mintty_key(key)) s.mintty = true;
            // No section is asked for, so a colorN key anywhere sets this flag. That makes it weak
            // evidence, and detect_by_content looks at it only after the more specific ones.
            if (numbered(key, "color", 255) >= 0) s.termux = true;
            continue;
        }
        if (colon.found) {
            // Only the bare key counts, as the groups follow on lines of their own.
            if (colon.key == "terminal_colors" && colon.value.empty()) s.warp = true;
            std::string_view key = colon.key;
            // YAML keys may be quoted. One matching pair is cut off, and the size test keeps a
            // lone quote from counting as both ends.
            if (key.size() >= 2 && (key.front() == '"' || key.front() == '\'') && key.back() == key.front())
                key = key.substr(1, key.size() - 2);
            // The cast is needed because isxdigit is undefined for a negative char. Where the key
            // stands in the file is not looked at, so base0A counts at the top and under
            // "palette:" alike.
            if (key.size() == 6 && lower(key.substr(0, 5)) == "base0" &&
                std::isxdigit(static_cast<unsigned char>(key[5])))
                s.base16 = true;
            if (xresources_colour_line(line)) s.xresources = true;
            continue;
        }
        // Only lines with neither = nor : get here, so kitty's "color0 #rrggbb" is told by the
        // blank after its key.
        const size_t blank = line.find_first_of(" \t");
        if (blank != std::string_view::npos && numbered(line.substr(0, blank), "color", 255) >= 0) s.kitty = true;
    }
    return s;
}

bool contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

bool all_at_most_63(std::string_view bytes) {
    // Where char is signed, byte 0xFF would compare as -1 and pass; the cast makes it 255.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) <= FULL_6BIT; });
}

std::string force_hint() { return "; give --from FORMAT to read it as one (kromat-palette --help lists them)"; }

}  // namespace

const FormatInfo& info(Format format) {
    for (const FormatInfo& f : FORMATS) {
        if (f.format == format) return f;
    }
    // Reached only for a Format without a row; the first row stands in, so the result always
    // refers to the table.
    return FORMATS[0];
}

const std::vector<Format>& all_formats() {
    // Built on the first call and kept for the program's life, so callers may hold on to the
    // reference.
    static const std::vector<Format> all = [] {
        std::vector<Format> v;
        for (const FormatInfo& f : FORMATS) v.push_back(f.format);
        return v;
    }();
    return all;
}

std::optional<Format> format_from_name(std::string_view name) {
    for (const FormatInfo& f : FORMATS) {
        if (name == f.name) return f.format;
    }
    return std::nullopt;
}

std::string format_help() {
    std::string help;
    for (const FormatInfo& f : FORMATS) {
        std::string name = f.name;
        // Pads the names into a column. resize would also cut a longer name: the longest now,
        // windows-terminal, has 16 characters and leaves two blanks.
        name.resize(18, ' ');
        help += "  " + name + f.description + (f.exported ? "" : "; read only") + "\n";
    }
    return help;
}

std::optional<Format> detect_by_content(std::string_view text) {
    const std::string_view head = trim(text);
    if (head.empty()) return std::nullopt;
    if (head.front() == '{' || head.substr(0, 2) == "//" || head.substr(0, 2) == "/*") {
        if (contains(text, "\"schemes\"")) return Format::WINDOWS_TERMINAL;
        if (contains(text, "\"workbench.colorCustomizations\"") || contains(text, "\"terminal.ansi"))
            return Format::VSCODE;
        if (contains(text, "\"palette\"")) return Format::TILIX;
        if (head.front() == '{') return Format::WINDOWS_TERMINAL;
    }
    // The plist tag is searched in the first 4096 bytes only, so a long text that mentions it
    // further down is not taken for iTerm2.
    if (head.substr(0, 5) == "<?xml" || contains(head.substr(0, 4096), "<plist")) return Format::ITERM2;
    const std::vector<Line> lines = split_lines(text);
    // The first line with text, since some formats open with a fixed line that must match in full.
    std::string_view first;
    for (const Line& l : lines) {
        if (!l.text.empty()) {
            first = l.text;
            break;
        }
    }
    if (first == "GIMP Palette") return Format::GIMP;
    if (first == "JASC-PAL") return Format::JASC;
    if (first == "REGEDIT4" || first == "Windows Registry Editor Version 5.00") return Format::PUTTY;
    if (looks_like_setvtrgb(lines)) return Format::SETVTRGB;
    const Signals s = scan(lines);
    // The order is the ranking when several flags are set. A file with [Color0] headers and also a
    // color1= line has both konsole and termux set and is taken for Konsole. The loosest patterns,
    // a plain colorN key with =, : or a blank, come last.
    if (s.putty) return Format::PUTTY;
    if (s.konsole) return Format::KONSOLE;
    if (s.xfce4) return Format::XFCE4_TERMINAL;
    if (s.gnome) return Format::GNOME_TERMINAL;
    if (s.terminator) return Format::TERMINATOR;
    if (s.ghostty) return Format::GHOSTTY;
    if (s.foot) return Format::FOOT;
    if (s.wezterm) return Format::WEZTERM;
    if (s.alacritty) return Format::ALACRITTY;
    if (s.warp) return Format::WARP;
    if (s.base16) return Format::BASE16;
    if (s.mintty) return Format::MINTTY;
    if (s.termux) return Format::TERMUX;
    if (s.xresources) return Format::XRESOURCES;
    if (s.kitty) return Format::KITTY;
    return std::nullopt;
}

std::optional<Format> detect_by_name(const std::string& path, std::string_view text) {
    const std::filesystem::path p(path);
    // std::filesystem gives a name like ".Xresources" no extension, so such dot files are compared
    // by their whole name below. Both parts are in lower case, and the tests must be too.
    const std::string extension = lower(p.extension().string());
    const std::string name = lower(p.filename().string());
    if (extension == ".json") return Format::WINDOWS_TERMINAL;
    if (extension == ".itermcolors" || extension == ".plist") return Format::ITERM2;
    if (extension == ".xresources" || extension == ".xdefaults" || name == "xresources" || name == "xdefaults" ||
        name == ".xresources" || name == ".xdefaults")
        return Format::XRESOURCES;
    // One extension can serve several formats, and this picks one: Warp is YAML and WezTerm is
    // TOML as well, but those are told by content, which detect tries first.
    if (extension == ".yaml" || extension == ".yml") return Format::BASE16;
    if (extension == ".conf") return Format::KITTY;
    if (extension == ".toml") return Format::ALACRITTY;
    if (extension == ".gpl") return Format::GIMP;
    // Two formats share .pal, and only here does the text matter: the opening "JASC-PAL" chooses
    // between them.
    if (extension == ".pal") return trim(text).substr(0, 8) == "JASC-PAL" ? Format::JASC : Format::PAL;
    if (extension == ".vtrgb" || name == "vtrgb") return Format::SETVTRGB;
    if (extension == ".colorscheme") return Format::KONSOLE;
    if (extension == ".theme") return Format::XFCE4_TERMINAL;
    if (extension == ".ini") return Format::FOOT;
    if (extension == ".reg") return Format::PUTTY;
    if (extension == ".properties") return Format::TERMUX;
    if (name == ".minttyrc" || name == "minttyrc") return Format::MINTTY;
    return std::nullopt;
}

Format detect(const Input& input) {
    const std::string_view bytes = input.text;
    // Tested before any decoding, because a binary property list is no text and its reader wants
    // the raw bytes.
    if (bytes.substr(0, 8) == "bplist00") return Format::ITERM2;
    const std::string kind = signature_kind(bytes);
    if (!kind.empty()) fail(input.name, "looks like " + kind + ", not a colour scheme" + force_hint());
    // No --from helps here: no reader takes UTF-16 without its mark.
    if (looks_like_bomless_utf16(bytes)) fail(input.name, "looks like " + describe_unknown(bytes));
    const std::string text = decode_text(input.name, bytes);
    const bool binary = looks_binary(text);
    // Only text is judged by content; binary data could hold a matching word by chance.
    if (!binary) {
        if (auto f = detect_by_content(text)) return *f;
    }
    // A byte order mark says text: such a file is no palette, whatever its
    // size or name.
    if (starts_with_bom(bytes)) {
        // This block ends in a return or a failure, so a file with a byte order mark never reaches
        // the size test below, even at exactly 48 bytes.
        if (const auto by_name = detect_by_name(input.name, text); by_name && *by_name != Format::PAL) return *by_name;
        fail(input.name, "looks like " + describe_unknown(bytes) + ", not a colour scheme" + force_hint());
    }
    // Never a guess: exactly 48 bytes, and either valid as 6-bit values or
    // no text (whose bytes above 63 are warned about).
    if (bytes.size() == PALETTE_BYTES && (all_at_most_63(bytes) || binary)) return Format::PAL;
    const auto by_name = detect_by_name(input.name, text);
    // For binary data a name counts only when it means the palette file: a binary x.pal of 50
    // bytes still goes to read_pal, while a binary x.conf is refused.
    if (by_name && (!binary || *by_name == Format::PAL)) return *by_name;
    fail(input.name, "looks like " + describe_unknown(bytes) + ", not a colour scheme" + force_hint());
}

// Sets the order, the place and the slot names but no colours; the reader fills in those it finds.
// With the default prefix slot 7 is "color7". read_warp puts its own names over these.
Scheme terminal_scheme(const std::string& where, const std::string& slot_prefix) {
    Scheme s;
    s.order = Order::TERMINAL;
    s.where = where;
    for (int i = 0; i < COLOURS; ++i) s.slot_names[i] = slot_prefix + std::to_string(i);
    return s;
}

size_t choose_scheme(const std::vector<std::string>& names, const std::string& wanted, const std::string& where) {
    if (names.empty()) fail(where, "holds no scheme");
    if (wanted.empty()) {
        // Without a wanted name a single scheme is taken whatever it is called. A name that is
        // given must match even then.
        if (names.size() == 1) return 0;
        fail(where, "holds " + std::to_string(names.size()) + " schemes (" + name_list(names) +
                        "): choose one with --scheme NAME");
    }
    for (size_t i = 0; i < names.size(); ++i) {
        // The match is exact, and of two schemes with the same name the first is taken.
        if (names[i] == wanted) return i;
    }
    fail(where, "no scheme named " + quote(wanted) + " (there are: " + name_list(names) + ")");
}

namespace {

// text holds decoded text except for the PAL format and binary property lists, where read_scheme
// passes the raw bytes on.
Scheme read_decoded(Format format, const Input& text, const ReadOptions& options) {
    switch (format) {
    case Format::WINDOWS_TERMINAL: return read_windows_terminal(text, options);
    case Format::ITERM2: return read_iterm2(text);
    case Format::XRESOURCES: return read_xresources(text);
    case Format::BASE16: return read_base16(text);
    case Format::KITTY: return read_kitty(text);
    case Format::ALACRITTY: return read_alacritty(text);
    case Format::GIMP: return read_gimp(text);
    case Format::JASC: return read_jasc(text);
    case Format::SETVTRGB: return read_setvtrgb(text);
    case Format::PAL: return read_pal(text);
    case Format::GHOSTTY: return read_ghostty(text);
    case Format::WEZTERM: return read_wezterm(text);
    case Format::KONSOLE: return read_konsole(text);
    case Format::GNOME_TERMINAL: return read_gnome_terminal(text, options);
    case Format::XFCE4_TERMINAL: return read_xfce4_terminal(text);
    case Format::FOOT: return read_foot(text);
    case Format::PUTTY: return read_putty(text, options);
    case Format::TILIX: return read_tilix(text);
    case Format::TERMINATOR: return read_terminator(text, options);
    case Format::VSCODE: return read_vscode(text, options);
    case Format::WARP: return read_warp(text);
    case Format::MINTTY: return read_mintty(text);
    case Format::TERMUX: return read_termux(text);
    }
    // The switch has no default, so a compiler can warn when a new Format lacks a case; this line
    // is reached only by a value without one.
    fail(text.name, "no reader for this format");
}

}  // namespace

Scheme read_scheme(Format format, const Input& input, const ReadOptions& options) {
    Scheme s;
    try {
        // Decoding as text would damage these two. An iTerm2 file in XML does not start with
        // "bplist00" and is decoded like the others.
        if (format == Format::PAL || (format == Format::ITERM2 && input.text.substr(0, 8) == "bplist00")) {
            s = read_decoded(format, input, options);
        } else {
            // detect makes the same test, but a caller may pass a format without going through
            // detect, so it is made here as well.
            if (looks_like_bomless_utf16(input.text)) fail(input.name, "looks like " + describe_unknown(input.text));
            s = read_decoded(format, Input{input.name, decode_text(input.name, input.text)}, options);
        }
    } catch (const Error&) {
        // Lets an Error through as it is, already worded by fail; the handler below would wrap it
        // in a second message.
        throw;
    } catch (const std::exception& e) {
        // A library's own failure that a reader did not place.
        fail(input.name, std::string("cannot be read as ") + info(format).name + ": " + e.what());
    }
    s.file = input.name;
    // Only the plain lists (gimp, jasc and setvtrgb) can be read in another order; for the other
    // formats options.order has no effect. It is set after the reader has run, so it replaces the
    // order the reader gave.
    if (info(format).list && options.order) s.order = *options.order;
    return s;
}

std::string write_scheme(Format format, const std::array<Rgb, COLOURS>& colours, const std::string& raw_name,
                         Order order) {
    // Done once, ahead of the switch, so no writer sees the raw name. The writers still escape it
    // for their own syntax, and iterm2, jasc and setvtrgb take no name at all.
    const std::string scheme_name = clean_name(raw_name);
    switch (format) {
    case Format::WINDOWS_TERMINAL: return write_windows_terminal(colours, scheme_name);
    case Format::ITERM2: return write_iterm2(colours);
    case Format::XRESOURCES: return write_xresources(colours, scheme_name);
    case Format::KITTY: return write_kitty(colours, scheme_name);
    case Format::ALACRITTY: return write_alacritty(colours, scheme_name);
    case Format::GIMP: return write_gimp(colours, scheme_name, order);
    case Format::JASC: return write_jasc(colours);
    case Format::SETVTRGB: return write_setvtrgb(colours);
    case Format::GHOSTTY: return write_ghostty(colours, scheme_name);
    case Format::WEZTERM: return write_wezterm(colours, scheme_name);
    case Format::KONSOLE: return write_konsole(colours, scheme_name);
    case Format::GNOME_TERMINAL: return write_gnome_terminal(colours, scheme_name);
    case Format::XFCE4_TERMINAL: return write_xfce4_terminal(colours, scheme_name);
    case Format::FOOT: return write_foot(colours, scheme_name);
    case Format::PUTTY: return write_putty(colours, scheme_name);
    case Format::TILIX: return write_tilix(colours, scheme_name);
    case Format::WARP: return write_warp(colours, scheme_name);
    case Format::MINTTY: return write_mintty(colours, scheme_name);
    case Format::TERMUX: return write_termux(colours, scheme_name);
    // Named one by one instead of by a default, so that a compiler can warn about a new Format.
    // These are the rows with exported false, and they break out to the throw below.
    case Format::BASE16:
    case Format::PAL:
    case Format::TERMINATOR:
    case Format::VSCODE: break;
    }
    throw Error(std::string("kromat-palette cannot write ") + info(format).name);
}

}  // namespace palette
