// The colour scheme formats kromat-palette reads and writes, how a file's
// format is told, and one reader and writer per format (format_*.cpp).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/palette/palette.h"

namespace palette {

enum class Format {
    WINDOWS_TERMINAL, ITERM2, XRESOURCES, BASE16, KITTY, ALACRITTY, GIMP, JASC, SETVTRGB, PAL,
    GHOSTTY, WEZTERM, KONSOLE, GNOME_TERMINAL, XFCE4_TERMINAL, FOOT, PUTTY, TILIX, TERMINATOR, VSCODE, WARP,
    MINTTY, TERMUX,
};

struct FormatInfo {
    Format format;
    const char* name;         // as --from and --to take it
    const char* description;  // for --help
    Order order;              // the order its colours come in
    bool list;                // a plain list of colours: --order may change its order
    bool exported;            // export can write it
    bool several;             // a file may hold several schemes: --scheme chooses
};

const FormatInfo& info(Format format);
// Every format, in the order --help lists them.
const std::vector<Format>& all_formats();
std::optional<Format> format_from_name(std::string_view name);
std::string format_help();  // one line per format, for --help

// A file's display name and its bytes.
struct Input {
    std::string name;
    std::string text;
};

struct ReadOptions {
    std::string scheme_name;     // which scheme of a file that holds several
    std::optional<Order> order;  // list formats only: order of the colours
};

// The largest file kromat-palette reads: scheme files are a few KB, the
// largest settings files some hundred.
constexpr size_t MAX_INPUT_BYTES = 4u << 20;

// The format that a file's text shows (UTF-8, LF line ends: see text.h),
// or that its name suggests when the text is not telling.
std::optional<Format> detect_by_content(std::string_view text);
std::optional<Format> detect_by_name(const std::string& path, std::string_view text);
// The format of a file's bytes: a binary property list is iTerm2's, text
// is told by content and then by name, and 48 bytes that are no text are
// KROMAT's palette file. Throws saying what the file looks like otherwise.
Format detect(const Input& input);

// Reads `input` (its raw bytes) as `format`: text formats see it decoded.
// Every failure, the libraries' included, is an Error naming the file.
Scheme read_scheme(Format format, const Input& input, const ReadOptions& options);
// `colours` in `order` (the format's own, or the one --order gives), 8 bits.
std::string write_scheme(Format format, const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name,
                         Order order);

// Each format's reader and writer.
// The readers take the decoded text (text.h), read_pal and read_iterm2 the
// raw bytes.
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
Scheme read_ghostty(const Input& input);
Scheme read_wezterm(const Input& input);
Scheme read_konsole(const Input& input);
Scheme read_gnome_terminal(const Input& input, const ReadOptions& options);
Scheme read_xfce4_terminal(const Input& input);
Scheme read_foot(const Input& input);
Scheme read_putty(const Input& input, const ReadOptions& options);
Scheme read_tilix(const Input& input);
Scheme read_terminator(const Input& input, const ReadOptions& options);
Scheme read_vscode(const Input& input, const ReadOptions& options);
Scheme read_warp(const Input& input);
Scheme read_mintty(const Input& input);
Scheme read_termux(const Input& input);

std::string write_windows_terminal(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_iterm2(const std::array<Rgb, COLOURS>& colours);
std::string write_xresources(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_kitty(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_alacritty(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_gimp(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name, Order order);
std::string write_jasc(const std::array<Rgb, COLOURS>& colours);
std::string write_setvtrgb(const std::array<Rgb, COLOURS>& colours);
// (The writers below take the name cleaned by clean_name and escape it.)
std::string write_ghostty(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_wezterm(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_konsole(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_gnome_terminal(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_xfce4_terminal(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_foot(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_putty(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_tilix(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_warp(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_mintty(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);
std::string write_termux(const std::array<Rgb, COLOURS>& colours, const std::string& scheme_name);

// The scheme that --scheme names among `names` (the index), the only one
// when there is one, else an Error that lists them; `where` names the
// file (and place) for the message.
size_t choose_scheme(const std::vector<std::string>& names, const std::string& wanted, const std::string& where);
// A scheme of terminal colours, slots named "<prefix>N" for messages.
Scheme terminal_scheme(const std::string& where, const std::string& slot_prefix = "color");

// The terminal colour names that several formats use as keys, in terminal
// order: black red green yellow blue magenta cyan white.
inline constexpr const char* TERMINAL_COLOUR_NAMES[8] = {"black", "red",     "green", "yellow",
                                                         "blue",  "magenta", "cyan",  "white"};

}  // namespace palette
