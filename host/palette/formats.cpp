// The table of formats, telling a file's format, and the dispatch to each
// format's reader and writer.
#include "host/palette/formats.h"

#include <filesystem>
#include <regex>

namespace palette {

namespace {

const FormatInfo FORMATS[] = {
    {Format::WINDOWS_TERMINAL, "windows-terminal",
     "Windows Terminal scheme JSON (black ... brightWhite), or a settings.json with schemes", Order::TERMINAL, false,
     true},
    {Format::ITERM2, "iterm2", "iTerm2 .itermcolors (plist XML, Ansi 0 Color ... Ansi 15 Color)", Order::TERMINAL,
     false, true},
    {Format::XRESOURCES, "xresources", "Xresources (*color0: / *.color0: / URxvt.color0:, #rrggbb or rgb:rr/gg/bb)",
     Order::TERMINAL, false, true},
    {Format::BASE16, "base16", "base16 scheme YAML (base00 ... base0F, as base16-shell maps them); read only",
     Order::TERMINAL, false, false},
    {Format::KITTY, "kitty", "kitty.conf colours (color0 #rrggbb)", Order::TERMINAL, false, true},
    {Format::ALACRITTY, "alacritty", "Alacritty TOML ([colors.normal] and [colors.bright])", Order::TERMINAL, false,
     true},
    {Format::GIMP, "gimp", "GIMP palette .gpl (its first 16 entries; PC order)", Order::PC, true, true},
    {Format::JASC, "jasc", "JASC-PAL palette (its first 16 entries; PC order)", Order::PC, true, true},
    {Format::SETVTRGB, "setvtrgb", "Linux console setvtrgb file (3 lines of 16 decimals, or 16 lines #rrggbb)",
     Order::TERMINAL, true, true},
    {Format::PAL, "pal", "KROMAT's own 48-byte palette file (6-bit red, green, blue; PC order); read only",
     Order::PC, false, false},
};

// Bytes no text file holds: a binary palette file.
bool is_binary(std::string_view text) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x09 || (c > 0x0D && c < 0x20)) return true;
    }
    return false;
}

std::string_view first_line(std::string_view text) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        if (!line.empty()) return line;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return {};
}

bool every_line_matches(std::string_view text, const std::regex& pattern, int max_lines) {
    int lines = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line(trim(text.substr(start, end - start)));
        start = end + 1;
        if (line.empty()) continue;
        if (++lines > max_lines || !std::regex_match(line, pattern)) return false;
    }
    return lines > 0;
}

bool some_line_matches(std::string_view text, const std::regex& pattern) {
    const std::string s(text);
    return std::regex_search(s, pattern);
}

bool looks_like_setvtrgb(std::string_view text) {
    static const std::regex decimals(R"(\d+(\s*,\s*\d+)*\s*,?)");
    static const std::regex hex_lines(R"(#[0-9A-Fa-f]{6})");
    return every_line_matches(text, decimals, 3) || every_line_matches(text, hex_lines, COLOURS);
}

std::string_view without_bom(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

}  // namespace

const FormatInfo& info(Format format) {
    for (const FormatInfo& f : FORMATS) {
        if (f.format == format) return f;
    }
    return FORMATS[0];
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
        name.resize(18, ' ');
        help += "  " + name + f.description + "\n";
    }
    return help;
}

std::optional<Format> detect_by_content(std::string_view raw) {
    const std::string_view text = without_bom(raw);
    const std::string_view head = trim(text);
    if (head.empty()) return std::nullopt;
    if (head.front() == '{') return Format::WINDOWS_TERMINAL;
    if (head.substr(0, 5) == "<?xml" || head.find("<plist") != std::string_view::npos) return Format::ITERM2;
    const std::string_view first = first_line(text);
    if (first == "GIMP Palette") return Format::GIMP;
    if (first == "JASC-PAL") return Format::JASC;
    if (is_binary(text)) return Format::PAL;
    if (looks_like_setvtrgb(text)) return Format::SETVTRGB;
    static const std::regex toml_colours(R"((^|\n)\s*\[\s*colors(\.(normal|bright|primary))?\s*\])");
    static const std::regex base16_key(R"((^|\n)\s*["']?base0[0-9A-Fa-f]["']?\s*:)");
    static const std::regex xresources_colour(R"((^|\n)\s*[\w.*-]*[.*]?color\d+\s*:)");
    static const std::regex kitty_colour(R"((^|\n)\s*color\d+[ \t]+\S)");
    if (some_line_matches(text, toml_colours)) return Format::ALACRITTY;
    if (some_line_matches(text, base16_key)) return Format::BASE16;
    if (some_line_matches(text, xresources_colour)) return Format::XRESOURCES;
    if (some_line_matches(text, kitty_colour)) return Format::KITTY;
    return std::nullopt;
}

std::optional<Format> detect_by_name(const std::string& path, std::string_view text) {
    const std::filesystem::path p(path);
    const std::string extension = lower(p.extension().string());
    const std::string name = lower(p.filename().string());
    if (extension == ".json") return Format::WINDOWS_TERMINAL;
    if (extension == ".itermcolors" || extension == ".plist") return Format::ITERM2;
    if (extension == ".xresources" || extension == ".xdefaults" || name == "xresources" || name == "xdefaults" ||
        name == ".xresources" || name == ".xdefaults")
        return Format::XRESOURCES;
    if (extension == ".yaml" || extension == ".yml") return Format::BASE16;
    if (extension == ".conf") return Format::KITTY;
    if (extension == ".toml") return Format::ALACRITTY;
    if (extension == ".gpl") return Format::GIMP;
    if (extension == ".pal") return first_line(text) == "JASC-PAL" ? Format::JASC : Format::PAL;
    if (extension == ".vtrgb" || name == "vtrgb") return Format::SETVTRGB;
    return std::nullopt;
}

Format detect(const Input& input) {
    if (auto f = detect_by_content(input.text)) return *f;
    if (auto f = detect_by_name(input.name, input.text)) return *f;
    fail(input.name, "neither its content nor its name tells the format; give --from FORMAT");
}

Scheme read_scheme(Format format, const Input& input, const ReadOptions& options) {
    Scheme s;
    switch (format) {
    case Format::WINDOWS_TERMINAL: s = read_windows_terminal(input, options); break;
    case Format::ITERM2: s = read_iterm2(input); break;
    case Format::XRESOURCES: s = read_xresources(input); break;
    case Format::BASE16: s = read_base16(input); break;
    case Format::KITTY: s = read_kitty(input); break;
    case Format::ALACRITTY: s = read_alacritty(input); break;
    case Format::GIMP: s = read_gimp(input); break;
    case Format::JASC: s = read_jasc(input); break;
    case Format::SETVTRGB: s = read_setvtrgb(input); break;
    case Format::PAL: s = read_pal(input); break;
    }
    if (info(format).list && options.order) s.order = *options.order;
    return s;
}

std::string write_scheme(Format format, const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name,
                         Order order) {
    switch (format) {
    case Format::WINDOWS_TERMINAL: return write_windows_terminal(colours, scheme_name);
    case Format::ITERM2: return write_iterm2(colours);
    case Format::XRESOURCES: return write_xresources(colours, scheme_name);
    case Format::KITTY: return write_kitty(colours, scheme_name);
    case Format::ALACRITTY: return write_alacritty(colours, scheme_name);
    case Format::GIMP: return write_gimp(colours, scheme_name, order);
    case Format::JASC: return write_jasc(colours);
    case Format::SETVTRGB: return write_setvtrgb(colours);
    case Format::BASE16:
    case Format::PAL: break;
    }
    throw Error(std::string("kromat-palette cannot write ") + info(format).name);
}

}  // namespace palette
