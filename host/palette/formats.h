// The colour scheme formats kromat-palette reads and writes, how a file's
// format is told, and one reader and writer per format (format_*.cpp).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/palette/palette.h"

namespace palette {

enum class Format { WINDOWS_TERMINAL, ITERM2, XRESOURCES, BASE16, KITTY, ALACRITTY, GIMP, JASC, SETVTRGB, PAL };

struct FormatInfo {
    Format format;
    const char* name;         // as --from and --to take it
    const char* description;  // for --help
    Order order;              // the order its colours come in
    bool list;                // a plain list of colours: --order may change its order
    bool exported;            // export can write it
};

const FormatInfo& info(Format format);
std::optional<Format> format_from_name(std::string_view name);
std::string format_help();  // one line per format, for --help

// A file's display name and its bytes.
struct Input {
    std::string name;
    std::string text;
};

struct ReadOptions {
    std::string scheme_name;     // which scheme of a Windows Terminal settings.json
    std::optional<Order> order;  // list formats only: order of the colours
};

// The format that a file's content shows, or that its name suggests when
// the content is not telling.
std::optional<Format> detect_by_content(std::string_view text);
std::optional<Format> detect_by_name(const std::string& path, std::string_view text);
// Content first, then name; throws when neither tells.
Format detect(const Input& input);

Scheme read_scheme(Format format, const Input& input, const ReadOptions& options);
// `colours` in `order` (the format's own, or the one --order gives), 8 bits.
std::string write_scheme(Format format, const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name,
                         Order order);

// Each format's reader and writer.
Scheme read_windows_terminal(const Input& input, const ReadOptions& options);
Scheme read_iterm2(const Input& input);
Scheme read_xresources(const Input& input);
Scheme read_base16(const Input& input);
Scheme read_kitty(const Input& input);
Scheme read_alacritty(const Input& input);
Scheme read_gimp(const Input& input);
Scheme read_jasc(const Input& input);
Scheme read_setvtrgb(const Input& input);
Scheme read_pal(const Input& input);

std::string write_windows_terminal(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_iterm2(const std::array<Rgb, COLOURS>& colours);
std::string write_xresources(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_kitty(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_alacritty(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_gimp(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name, Order order);
std::string write_jasc(const std::array<Rgb, COLOURS>& colours);
std::string write_setvtrgb(const std::array<Rgb, COLOURS>& colours);

// The terminal colour names that several formats use as keys, in terminal
// order: black red green yellow blue magenta cyan white.
inline constexpr const char* TERMINAL_COLOUR_NAMES[8] = {"black", "red",     "green", "yellow",
                                                         "blue",  "magenta", "cyan",  "white"};

}  // namespace palette
