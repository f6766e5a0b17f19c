// The schemes of the terminals that kromat-palette reads besides the first
// ten formats: a real-shaped sample of each (tests/palette/samples, written
// from each format's documentation) gives the bytes worked out by hand in
// expected_palettes.h; every format told from its content; every writer
// read back; names that would break an export; and the small rules of the
// readers that a one-line slip would break unseen.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/common/file_io.h"
#include "host/palette/commands.h"
#include "host/palette/formats.h"
#include "host/palette/palette.h"
#include "host/palette/text.h"
#include "tests/palette/expected_palettes.h"
#include "tests/palette/test_support.h"

namespace {

using palette::Format;
using test::Bytes;
using test::SOLARIZED;
using test::VGA;
using test::VGA_TERMINAL_HEX;

Bytes palette_bytes(const palette::PaletteFile& file) { return Bytes(file.begin(), file.end()); }
std::string raw(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::string sample(const std::string& name) { return std::string(SAMPLES_DIR) + "/" + name; }

palette::ReadChoices scheme(const std::string& name) {
    palette::ReadChoices c;
    c.scheme = name;
    return c;
}

// The bytes of `text` read as `name`, or the error's message.
struct Result {
    Bytes bytes;
    std::string error;
    std::string warnings;
};
Result load(const std::string& name, const std::string& text, const palette::ReadChoices& choices = {}) {
    Result r;
    try {
        const palette::Loaded loaded = palette::load_palette_bytes(name, text, choices);
        r.bytes = palette_bytes(loaded.file);
        r.warnings = loaded.warnings;
    } catch (const palette::Error& e) {
        r.error = e.what();
    }
    return r;
}

// True when `text` is UTF-8 throughout (shortest forms, no surrogates).
bool valid_utf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || (n == 2 && c < 0xC2) || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

std::string utf16le(const std::string& ascii, bool bom) {
    std::string out = bom ? "\xFF\xFE" : "";
    for (char c : ascii) out += {c, '\0'};
    return out;
}

}  // namespace

// ---------------------------------------------------------------- samples

TEST(PaletteSamples, EveryFormatGivesItsBytes) {
    struct Case {
        const char* file;
        palette::ReadChoices choices;
        Format format;
        const Bytes* expected;
    };
    const std::vector<Case> cases = {
        {"vga-ghostty", {}, Format::GHOSTTY, &VGA},
        {"solarized-wezterm.toml", {}, Format::WEZTERM, &SOLARIZED},
        {"Solarized.colorscheme", {}, Format::KONSOLE, &SOLARIZED},
        {"gnome-profiles.dconf", scheme("Solarized Dark"), Format::GNOME_TERMINAL, &SOLARIZED},  // rgb(r,g,b)
        {"gnome-profiles.dconf", scheme("VGA"), Format::GNOME_TERMINAL, &VGA},                   // #RRGGBB
        {"solarized-dark.theme", {}, Format::XFCE4_TERMINAL, &SOLARIZED},                         // 12 digits
        {"vga-foot.ini", {}, Format::FOOT, &VGA},  // [colors-dark], not [colors-light]
        {"putty-sessions.reg", scheme("Solarized Dark"), Format::PUTTY, &SOLARIZED},  // UTF-16LE, %20
        {"putty-sessions.reg", scheme("vga"), Format::PUTTY, &VGA},
        {"solarized-tilix.json", {}, Format::TILIX, &SOLARIZED},
        {"terminator-config", scheme("default"), Format::TERMINATOR, &VGA},
        {"terminator-config", scheme("Solarized Dark"), Format::TERMINATOR, &SOLARIZED},
        {"vscode-settings.json", scheme("Solarized Dark"), Format::VSCODE, &SOLARIZED},
        {"vscode-settings.json", scheme("Default Dark+"), Format::VSCODE, &VGA},
        {"solarized-warp.yaml", {}, Format::WARP, &SOLARIZED},
        {"solarized-mintty", {}, Format::MINTTY, &SOLARIZED},  // CR LF
        {"colors.properties", {}, Format::TERMUX, &VGA},
        {"solarized-binary.itermcolors", {}, Format::ITERM2, &SOLARIZED},
        {"vga-macros.Xresources", {}, Format::XRESOURCES, &VGA},  // #define alone, one chain of three
        {"vga-utf16.json", {}, Format::WINDOWS_TERMINAL, &VGA},   // UTF-16LE with a BOM, CR LF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            const palette::Loaded loaded = palette::load_palette(sample(c.file), c.choices);
            EXPECT_EQ(loaded.format, c.format);
            EXPECT_EQ(palette_bytes(loaded.file), *c.expected);
        } catch (const palette::Error& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// Without --scheme a file of several schemes names them all, as a user
// needs to choose; a name it lacks is said so.
TEST(PaletteSamples, SeveralSchemesAreListed) {
    struct Case {
        const char* file;
        const char* names;
    };
    const Case cases[] = {
        {"gnome-profiles.dconf", "(Solarized Dark, VGA)"},
        {"putty-sessions.reg", "(Solarized Dark, vga)"},
        {"terminator-config", "(default, Solarized Dark)"},
        {"vscode-settings.json", "(Default Dark+, Solarized Dark)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::Scratch scratch;
        const test::Run r = test::run(KROMAT_PALETTE, {"convert", sample(c.file), "-o", "out.pal"}, scratch);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(std::string("holds 2 schemes ") + c.names + ": choose one with --scheme NAME"),
                  std::string::npos)
            << r.err;
        const test::Run missing =
            test::run(KROMAT_PALETTE, {"convert", sample(c.file), "-o", "out.pal", "--scheme", "Nord"}, scratch);
        EXPECT_EQ(missing.status, 1);
        EXPECT_NE(missing.err.find("no scheme named 'Nord'"), std::string::npos) << missing.err;
        EXPECT_TRUE(scratch.names().empty());
    }
    const test::Run not_several =
        test::run(KROMAT_PALETTE, {"convert", sample("vga-ghostty"), "-o", "x.pal", "--scheme", "x"}, test::Scratch());
    EXPECT_EQ(not_several.status, 1);
}

// The spellings each format allows beyond its sample, each giving the VGA.
TEST(PaletteSamples, OtherSpellingsOfEachFormat) {
    const auto lines = [](const std::string& head, const std::string& pattern, const std::string& tail) {
        // pattern: N for the number, H for the hex colour.
        std::string text = head;
        for (int i = 0; i < 16; ++i) {
            std::string line = pattern;
            for (size_t at; (at = line.find('N')) != std::string::npos;) line.replace(at, 1, std::to_string(i));
            for (size_t at; (at = line.find('H')) != std::string::npos;) line.replace(at, 1, VGA_TERMINAL_HEX[i]);
            text += line + "\n";
        }
        return text + tail;
    };
    // #rgb as Termux takes it: the VGA's components are doubled digits.
    std::string termux_short;
    for (int i = 0; i < 16; ++i) {
        const std::string h = VGA_TERMINAL_HEX[i];
        termux_short += "color" + std::to_string(i) + "=#" + h.substr(0, 1) + h.substr(2, 1) + h.substr(4, 1) + "\n";
    }
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"theme", lines("# no hash\n", "palette = N=H", "palette = 16=#123456\n")},
        {"t.properties", termux_short},
        {"t2.properties", lines("", "colorN: #H", "color16=#123456\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = load(c.name, c.text);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.bytes, VGA);
    }
    // foot's old [colors] and hex with a '#'; xfce's palette without the last ';'.
    std::string foot = "[colors]\n";
    for (int i = 0; i < 16; ++i)
        foot += (i < 8 ? "regular" : "bright") + std::to_string(i % 8) + "=#" + VGA_TERMINAL_HEX[i] + "\n";
    EXPECT_EQ(load("foot.ini", foot).bytes, VGA);
    std::string xfce = "[Scheme]\nColorPalette=";
    for (int i = 0; i < 16; ++i) {
        const std::string h = VGA_TERMINAL_HEX[i];
        const auto part = [&](int k) { return std::to_string(std::stoi(h.substr(k * 2, 2), nullptr, 16)); };
        xfce += std::string(i ? ";" : "") + "rgb(" + part(0) + "," + part(1) + ", " + part(2) + ")";
    }
    EXPECT_EQ(load("x.theme", xfce + "\n").bytes, VGA);
}

// ------------------------------------------------------------- detection

// Each format from its content alone, under a name that says nothing (or
// that says another format: content comes first).
TEST(PaletteDetection, NewFormatsByContent) {
    struct Case {
        const char* sample;
        Format expected;
    };
    const Case cases[] = {
        {"vga-ghostty", Format::GHOSTTY},
        {"solarized-wezterm.toml", Format::WEZTERM},  // [colors] but ansi/brights: not Alacritty
        {"Solarized.colorscheme", Format::KONSOLE},
        {"gnome-profiles.dconf", Format::GNOME_TERMINAL},
        {"solarized-dark.theme", Format::XFCE4_TERMINAL},
        {"vga-foot.ini", Format::FOOT},
        {"putty-sessions.reg", Format::PUTTY},
        {"solarized-tilix.json", Format::TILIX},    // JSON, but not Windows Terminal
        {"vscode-settings.json", Format::VSCODE},   // nor this
        {"terminator-config", Format::TERMINATOR},
        {"solarized-warp.yaml", Format::WARP},      // YAML, but not base16
        {"solarized-mintty", Format::MINTTY},
        {"colors.properties", Format::TERMUX},      // colorN= is not Xresources
        {"solarized-binary.itermcolors", Format::ITERM2},
        {"vga-macros.Xresources", Format::XRESOURCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        const std::string bytes = test::read_text(sample(c.sample));
        EXPECT_EQ(palette::detect({"scheme.txt", bytes}), c.expected);
        EXPECT_EQ(palette::detect({"scheme.json", bytes}), c.expected);
    }
    const std::string kitty_line = "color1 #aa0000\n";
    EXPECT_EQ(palette::detect({"x", "# kitty\n" + kitty_line}), Format::KITTY);
    EXPECT_EQ(palette::detect({"x", "*.color1: #aa0000\n"}), Format::XRESOURCES);
    EXPECT_EQ(palette::detect({"x", "color1=#aa0000\n"}), Format::TERMUX);
    EXPECT_EQ(palette::detect({"x", "[colors]\nnormal = { black = '#000000' }\n"}), Format::ALACRITTY);
}

TEST(PaletteDetection, NewFormatsByName) {
    struct Case {
        const char* name;
        Format expected;
    };
    const Case cases[] = {
        {"x.colorscheme", Format::KONSOLE}, {"x.theme", Format::XFCE4_TERMINAL}, {"foot.ini", Format::FOOT},
        {"x.REG", Format::PUTTY},           {"colors.properties", Format::TERMUX}, {".minttyrc", Format::MINTTY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(palette::detect({c.name, "# nothing yet\n"}), c.expected);
    }
}

// Binary files, images and UTF-16 are never palettes, whatever their size;
// 48 bytes that are no text are one. The bounds of "no text": 08h and 0Eh
// to 1Fh are binary, tab, LF and CR are text.
TEST(PaletteDetection, ABinaryFileIsAPaletteOnlyAt48Bytes) {
    const auto with = [](char filler) {
        std::string b(47, filler);
        return b + 'A';  // 41h: above 63, so the file must be binary to count
    };
    for (char binary : {'\x00', '\x08', '\x0E', '\x1F'}) {
        SCOPED_TRACE(static_cast<int>(binary));
        EXPECT_EQ(palette::detect({"x.dat", with(binary)}), Format::PAL);
        EXPECT_TRUE(palette::looks_binary(std::string(1, binary)));
    }
    for (char text : {'\t', '\n', '\r', ' '}) {
        SCOPED_TRACE(static_cast<int>(text));
        EXPECT_THROW(palette::detect({"x.dat", with(text)}), palette::Error);
        EXPECT_FALSE(palette::looks_binary(std::string(1, text) + "\x0B\x0C\x0D"));
    }
    // 48 bytes of 0..63 are a palette even when they read as text.
    EXPECT_EQ(palette::detect({"x.dat", std::string(48, '?')}), Format::PAL);
    // Files with a signature are refused at any size, 48 bytes too.
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(40, '\0');
    const std::string gif = "GIF89a" + std::string(42, '\0');
    const std::string utf16 = utf16le("no scheme, only words in here", true).substr(0, 48);
    const std::string bomless = utf16le("*.color0: #000000\n*.color1:\n", false).substr(0, 48);
    for (const std::string* file : {&png, &gif, &utf16, &bomless}) {
        ASSERT_EQ(file->size(), 48u);
        EXPECT_THROW(palette::detect({"x.pal", *file}), palette::Error);
    }
    // UTF-16 with a byte order mark is text, told by what it says.
    EXPECT_EQ(palette::detect({"x.pal", utf16le("*.color0: #000000\n*.color1:\n", true).substr(0, 48)}),
              Format::XRESOURCES);
}

// ------------------------------------------------------------ round trips

// Every writer of the new formats reads back to the bytes it was written
// from, through the command line, its file told by content and name.
TEST(PaletteExport, NewFormatsRoundTrip) {
    const char* const exported[][2] = {
        {"ghostty", "out-ghostty"},       {"wezterm", "out.toml"},      {"konsole", "out.colorscheme"},
        {"gnome-terminal", "out.dconf"},  {"xfce4-terminal", "out.theme"}, {"foot", "out.ini"},
        {"putty", "out.reg"},             {"tilix", "tilix.json"},      {"warp", "warp.yaml"},
        {"mintty", "out-mintty"},         {"termux", "colors.properties"},
    };
    Bytes ramp(48);
    for (int i = 0; i < 48; ++i) ramp[i] = static_cast<uint8_t>((i * 17 + 5) % 64);
    test::Scratch scratch;
    for (const Bytes* original : std::initializer_list<const Bytes*>{&ramp, &test::CAMPBELL}) {
        test::write_text(scratch.file("in.pal"), raw(*original));
        for (const auto& e : exported) {
            SCOPED_TRACE(e[0]);
            const test::Run out = test::run(KROMAT_PALETTE, {"export", "in.pal", "--to", e[0], "-o", e[1]}, scratch);
            ASSERT_EQ(out.status, 0) << out.err;
            const test::Run back = test::run(KROMAT_PALETTE, {"convert", e[1], "-o", "back.pal"}, scratch);
            ASSERT_EQ(back.status, 0) << back.err;
            EXPECT_NE(back.out.find(std::string("(") + e[0] + ")"), std::string::npos) << back.out;
            EXPECT_EQ(test::read_bytes(scratch.file("back.pal")), *original);
        }
    }
}

// Every format that export writes (the table's, so a writer added later
// is in) reads back to the palette it was written from, with every 6-bit
// value 0..63 in every component's place across the two palettes.
TEST(PaletteExport, EveryWriterReadsBackEveryValue) {
    Bytes first(48), second(48);
    for (int i = 0; i < 48; ++i) {
        first[i] = static_cast<uint8_t>((i * 17 + 5) % 64);
        second[i] = static_cast<uint8_t>(((i + 48) * 17 + 5) % 64);
    }
    int written = 0;
    for (const Format format : palette::all_formats()) {
        const palette::FormatInfo& f = palette::info(format);
        if (!f.exported) continue;
        ++written;
        for (const Bytes* original : {&first, &second}) {
            SCOPED_TRACE(f.name);
            palette::PaletteFile file{};
            std::copy(original->begin(), original->end(), file.begin());
            std::string warnings;
            const std::string text =
                palette::write_scheme(format, palette::export_colours(file, f.order, "x.pal", warnings), "x", f.order);
            const Result r = load("exported", text, palette::ReadChoices{f.name, "", "none", ""});
            EXPECT_EQ(r.error, "");
            EXPECT_EQ(r.bytes, *original);
        }
    }
    EXPECT_EQ(written, 19);  // all but base16, pal, terminator and vscode
}

// Writers that quote the name escape their own quote and the backslash
// as the format says (TOML basic and YAML double-quoted strings in "...",
// GVariant strings in '...'), so a name with both reads back as given.
TEST(PaletteExport, QuotedNamesEscapeTheirQuoteAndBackslash) {
    test::Scratch scratch;
    test::write_text(scratch.file("in.pal"), raw(test::CAMPBELL));
    const std::string name = R"(it's \ "x")";
    const struct {
        const char* format;
        const char* line;
    } cases[] = {
        {"wezterm", R"(name = "it's \\ \"x\"")" "\n"},
        {"warp", R"(name: "it's \\ \"x\"")" "\n"},
        {"gnome-terminal", R"(visible-name='it\'s \\ "x"')" "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const test::Run out =
            test::run(KROMAT_PALETTE, {"export", "in.pal", "--to", c.format, "--name", name, "-o", "out"}, scratch);
        ASSERT_EQ(out.status, 0) << out.err;
        const std::string text = test::read_text(scratch.file("out"));
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
    }
}

// A name with a line break, Latin-1 bytes, quotes and backslashes gives a
// valid export in every format: one line of UTF-8 in the name's place, and
// the colours read back unchanged (a GIMP entry "1 2 3" from the name would
// shift them all).
TEST(PaletteExport, AnyNameGivesAValidExport) {
    test::Scratch scratch;
    const std::string latin1 = "caf\xE9 \"x\" \\ 'y' ]";
    test::write_text(scratch.file(latin1 + ".pal"), raw(test::CAMPBELL));
    const std::vector<std::string> names = {"", "x\n1 2 3", "a\r\n\tb\x7F\x01"};
    for (const Format format : palette::all_formats()) {
        if (!palette::info(format).exported) continue;
        const std::string to = palette::info(format).name;
        for (const std::string& name : names) {
            SCOPED_TRACE(to + " named '" + name + "'");
            std::vector<std::string> args = {"export", latin1 + ".pal", "--to", to, "-o", "out"};
            if (!name.empty()) args.insert(args.end(), {"--name", name});
            const test::Run out = test::run(KROMAT_PALETTE, args, scratch);
            ASSERT_EQ(out.status, 0) << out.err;
            std::string text = test::read_text(scratch.file("out"));
            if (format == Format::PUTTY) {  // UTF-16LE: its ASCII bytes
                ASSERT_EQ(text.substr(0, 2), "\xFF\xFE");
                std::string ascii;
                for (size_t i = 2; i + 1 < text.size(); i += 2) ascii += text[i];
                text = ascii;
            }
            EXPECT_TRUE(valid_utf8(text));
            const std::string shown = name.empty() ? "caf\xC3\xA9" : name == "x\n1 2 3" ? "x 1 2 3" : "a";
            if (format != Format::ITERM2 && format != Format::JASC && format != Format::SETVTRGB &&
                format != Format::PUTTY) {
                EXPECT_NE(text.find(shown), std::string::npos) << text;
            }
            const test::Run back =
                test::run(KROMAT_PALETTE, {"convert", "out", "--from", to, "-o", "back.pal"}, scratch);
            ASSERT_EQ(back.status, 0) << back.err;
            EXPECT_EQ(test::read_bytes(scratch.file("back.pal")), test::CAMPBELL);
        }
    }
    // PuTTY keeps a session name's blanks, quotes and bytes above 7Eh as %XX.
    const test::Run putty = test::run(KROMAT_PALETTE, {"export", latin1 + ".pal", "--to", "putty", "-o", "p.reg"}, scratch);
    ASSERT_EQ(putty.status, 0);
    std::string reg;
    for (const char c : test::read_text(scratch.file("p.reg")).substr(2)) {
        if (c != '\0') reg += c;
    }
    EXPECT_NE(reg.find("\\Sessions\\caf%C3%A9%20\"x\"%20%5C%20'y'%20]]"), std::string::npos) << reg;
}

// ------------------------------------------------------ palette file bytes

// A 48-byte palette with bytes above 63 converts by their low six bits, as
// KROMAT's VGA shows them, with a warning per component.
TEST(PalettePal, BytesAbove63AreWarnedAndMasked) {
    Bytes wide = VGA;
    wide[5 * 3 + 1] = 70;    // magenta's green: 70 & 63 = 6
    wide[15 * 3 + 2] = 255;  // white's blue: 63
    test::Scratch scratch;
    test::write_text(scratch.file("wide.pal"), raw(wide));
    const test::Run r = test::run(KROMAT_PALETTE, {"convert", "wide.pal", "-o", "out.pal"}, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("wide.pal: colour 5 (Magenta): green is 70, above 63"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("colour 15 (White): blue is 255"), std::string::npos) << r.err;
    Bytes masked = VGA;
    masked[5 * 3 + 1] = 6;
    EXPECT_EQ(test::read_bytes(scratch.file("out.pal")), masked);
    const test::Run show = test::run(KROMAT_PALETTE, {"show", "wide.pal"}, scratch);
    EXPECT_NE(show.err.find("green is 70"), std::string::npos) << show.err;
}

// Only 48 bytes are a palette file, with --from pal too.
TEST(PalettePal, OtherSizesAreRefused) {
    for (const size_t size : {0u, 3u, 45u, 47u, 49u, 50u, 51u, 96u}) {
        SCOPED_TRACE(size);
        const std::string bytes(size, '\x01');
        for (const palette::ReadChoices& choices : {palette::ReadChoices{}, palette::ReadChoices{"pal", "", "none", ""}}) {
            const Result r = load("x.pal", bytes, choices);
            EXPECT_NE(r.error.find("x.pal (" + std::to_string(size) + " bytes): a palette file has exactly 48 bytes"),
                      std::string::npos)
                << r.error;
        }
    }
    EXPECT_EQ(load("x.pal", std::string(48, '\x01'), {"pal", "", "none", ""}).bytes, Bytes(48, 1));
}

// --------------------------------------------------- the readers' details

// 6 bits to 8 rounds, where truncation would give the same for most values:
// 11 * 255 / 63 = 44.52, so 45; 8 bits to 6: 12 * 63 / 255 = 2.96, so 3.
TEST(PaletteArithmetic, RoundingWhereTruncationDiffers) {
    EXPECT_EQ(palette::to_8bit(11), 45);
    EXPECT_EQ(palette::to_8bit(32), 130);  // 129.52
    EXPECT_EQ(palette::to_8bit(31), 125);  // 125.48: down
    EXPECT_EQ(palette::to_6bit(12), 3);
    EXPECT_EQ(palette::to_6bit(130), 32);  // 32.12
    EXPECT_EQ(palette::to_6bit(2), 0);     // 0.49: down
    // And so in an export: colour 1 (blue) of 11 -> 2dh.
    Bytes file(48, 0);
    file[3 + 2] = 11;
    palette::PaletteFile f{};
    std::copy(file.begin(), file.end(), f.begin());
    std::string warnings;
    EXPECT_EQ(palette::write_scheme(Format::KITTY, palette::export_colours(f, palette::Order::TERMINAL, "x", warnings),
                                    "x", palette::Order::TERMINAL)
                  .find("color4 #00002d\n") != std::string::npos,
              true);
}

// X's rgb: scales each component by its own number of digits, rounded:
// 8000h of 4 digits is 127.502 -> 128, 7FFFh 127.498 -> 127, 800h of 3
// digits 127.53 -> 128; and then to 6 bits: 128 -> 32, 127 -> 31.
TEST(PaletteXresources, RgbComponentsRoundAndCountThree) {
    std::string text;
    for (int i = 0; i < 16; ++i) text += "*color" + std::to_string(i) + ": #000000\n";
    const std::string base = text;
    text += "*color1: rgb:8000/7fff/800\n";  // terminal 1 is PC colour 4
    const Result r = load("x.Xresources", text);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(Bytes(r.bytes.begin() + 12, r.bytes.begin() + 15), (Bytes{32, 31, 32}));
    for (const char* bad : {"rgb:aa/bb", "rgb:aa/bb/cc/dd", "rgb:aa//cc", "rgb:12345/0/0", "#0000000", "#00000"}) {
        SCOPED_TRACE(bad);
        const Result e = load("x.Xresources", base + "*color2: " + bad + "\n");
        EXPECT_NE(e.error.find("x.Xresources:17: '" + std::string(bad) + "' is not a colour"), std::string::npos)
            << e.error;
    }
}

// Macros as xrdb's cpp expands them: a chain of names to the colour, a
// resource that names a macro, and Ansi_N_Color macros alone.
TEST(PaletteXresources, ChainedDefines) {
    std::string text = "#define RED_ONE RED_TWO\n#  define RED_TWO\tRED_THREE\n#define RED_THREE #aa0000\n";
    for (int i = 0; i < 16; ++i) {
        if (i == 1) {
            text += "*.color1: RED_ONE\n";
        } else {
            text += "#define Ansi_" + std::to_string(i) + "_Color #" + VGA_TERMINAL_HEX[i] + "\n";
        }
    }
    EXPECT_EQ(load("x.Xresources", text).bytes, VGA);
    // A loop ends in a name, which is no colour.
    const Result loop = load("y.Xresources", "#define A B\n#define B A\n*color0: A\n");
    EXPECT_NE(loop.error.find("y.Xresources:3:"), std::string::npos) << loop.error;
}

// setvtrgb's lines may end in a comma; more than 16 values may not.
TEST(PaletteSetvtrgb, TrailingCommaAndCounts) {
    std::string reds, greens, blues;
    for (int i = 0; i < 16; ++i) {
        const std::string h = VGA_TERMINAL_HEX[i];
        reds += std::to_string(std::stoi(h.substr(0, 2), nullptr, 16)) + ",";
        greens += std::to_string(std::stoi(h.substr(2, 2), nullptr, 16)) + ",";
        blues += std::to_string(std::stoi(h.substr(4, 2), nullptr, 16)) + ",";
    }
    EXPECT_EQ(load("x.vtrgb", reds + "\n" + greens + "\n" + blues + "\n").bytes, VGA);
    EXPECT_NE(load("x.vtrgb", reds + "0\n" + greens + "0\n" + blues + "0\n").error.find("x.vtrgb:1: 17 values"),
              std::string::npos);
}

// JASC's count is 1..256: a header announcing 0 colours is refused.
TEST(PaletteJasc, CountOfZeroIsRefused) {
    const Result r = load("x.pal", "JASC-PAL\r\n0100\r\n0\r\n");
    EXPECT_NE(r.error.find("x.pal:3: '0' is not a colour count 1..256"), std::string::npos) << r.error;
    std::string full = "JASC-PAL\n0100\n256\n";
    for (int i = 0; i < 256; ++i) full += std::string(test::VGA_PC_DECIMAL[i % 16]) + "\n";
    EXPECT_EQ(load("x.pal", full).bytes, VGA);
    EXPECT_NE(load("x.pal", "JASC-PAL\n0100\n257\n").error.find("'257'"), std::string::npos);
}

// ----------------------------------------------------------------- files

// Written files get 0666 less the umask, as other tools make them; a
// rename that fails (the target is a folder) leaves no temporary behind.
TEST(PaletteFiles, ModeBitsAndNoTemporaryOnFailure) {
    test::Scratch scratch;
    test::write_text(scratch.file("in.pal"), raw(VGA));
    for (const auto& [mask, mode] : {std::pair{"022", 0644}, std::pair{"027", 0640}, std::pair{"002", 0664}}) {
        SCOPED_TRACE(mask);
        const test::Run r = test::run("/bin/sh", {"-c", std::string("umask ") + mask + " && \"$0\" convert in.pal -o out.pal", KROMAT_PALETTE}, scratch);
        ASSERT_EQ(r.status, 0) << r.err;
        struct stat info {};
        ASSERT_EQ(::stat(scratch.file("out.pal").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(mode));
        std::remove(scratch.file("out.pal").c_str());
    }
    std::filesystem::create_directory(scratch.file("folder"));
    const test::Run r = test::run(KROMAT_PALETTE, {"convert", "in.pal", "-o", "folder"}, scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("folder: cannot write"), std::string::npos) << r.err;
    std::vector<std::string> names = scratch.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "in.pal"}));
    EXPECT_TRUE(std::filesystem::is_empty(scratch.file("folder")));
    // A write that fails (no byte may be written: EFBIG once SIGXFSZ is
    // ignored) leaves no temporary either, and says why (through a pipe:
    // the limit holds for a file of messages too).
    const test::Run full = test::run(
        "/bin/sh",
        {"-c", "( (trap '' XFSZ; ulimit -f 0; exec \"$0\" convert in.pal -o small.pal) 2>&1; echo \"status $?\" ) | cat",
         KROMAT_PALETTE},
        scratch);
    EXPECT_NE(full.out.find("status 1"), std::string::npos) << full.out;
    EXPECT_NE(full.out.find("small.pal: cannot write: File too large"), std::string::npos) << full.out;
    names = scratch.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "in.pal"}));
}

// A device or FIFO as input ends: /dev/zero at the size limit, a FIFO that
// nobody writes after the wait, a FIFO that is written is read.
TEST(PaletteFiles, DevicesAndFifosDoNotHang) {
    test::Scratch scratch;
    const test::Run zero = test::run(KROMAT_PALETTE, {"convert", "/dev/zero", "-o", "out.pal"}, scratch);
    EXPECT_EQ(zero.status, 1);
    EXPECT_NE(zero.err.find("/dev/zero: holds more than the 4194304 bytes"), std::string::npos) << zero.err;
    const std::string fifo = scratch.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string bytes, why;
    EXPECT_FALSE(read_whole_file(fifo, bytes, why, 100, 200));
    EXPECT_NE(why.find("nothing came to read"), std::string::npos) << why;
    const test::Run fed = test::run("/bin/sh", {"-c", "cat \"$1\" > fifo & \"$0\" convert fifo -o out.pal; wait", KROMAT_PALETTE,
                                                std::string(SCHEMES_DIR) + "/vga.Xresources"},
                                    scratch);
    ASSERT_EQ(fed.status, 0) << fed.err;
    EXPECT_EQ(test::read_bytes(scratch.file("out.pal")), VGA);
    const test::Run big = test::run("/bin/sh", {"-c", "head -c 5000000 /dev/zero > big && \"$0\" convert big -o o.pal", KROMAT_PALETTE}, scratch);
    EXPECT_EQ(big.status, 1);
    EXPECT_NE(big.err.find("big: is 5000000 bytes, more than the 4194304"), std::string::npos) << big.err;
}

// --------------------------------------------- a colour's spelling, all formats

namespace {

// The VGA in `format`, its terminal colour 1 (red) spelt `red`, written
// here from each format's documentation.
std::string vga_as(const std::string& format, const std::string& red) {
    const auto c = [&](int i) { return i == 1 ? red : std::string("#") + VGA_TERMINAL_HEX[i]; };
    const char* const names[8] = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"};
    const char* const wt[16] = {"black",       "red",         "green",        "yellow",     "blue",
                                "purple",      "cyan",        "white",        "brightBlack", "brightRed",
                                "brightGreen", "brightYellow", "brightBlue",  "brightPurple", "brightCyan",
                                "brightWhite"};
    std::string t;
    const auto each = [&](int from, int to, const auto& line) {
        for (int i = from; i < to; ++i) t += line(i);
    };
    const auto n = [](int i) { return std::to_string(i); };
    if (format == "kitty") each(0, 16, [&](int i) { return "color" + n(i) + " " + c(i) + "\n"; });
    if (format == "ghostty") each(0, 16, [&](int i) { return "palette = " + n(i) + "=" + c(i) + "\n"; });
    if (format == "termux") each(0, 16, [&](int i) { return "color" + n(i) + "=" + c(i) + "\n"; });
    if (format == "xresources") each(0, 16, [&](int i) { return "*.color" + n(i) + ": " + c(i) + "\n"; });
    if (format == "setvtrgb") each(0, 16, [&](int i) { return c(i) + "\n"; });
    if (format == "foot") {
        t = "[colors]\n";
        each(0, 16, [&](int i) { return (i < 8 ? "regular" : "bright") + n(i % 8) + "=" + c(i).substr(1) + "\n"; });
    }
    if (format == "xfce4-terminal") {
        t = "[Scheme]\nColorPalette=";
        each(0, 16, [&](int i) { return c(i) + ";"; });
        t += "\n";
    }
    if (format == "terminator") {
        t = "[profiles]\n  [[default]]\n    palette = \"";
        each(0, 16, [&](int i) { return (i ? ":" : "") + c(i); });
        t += "\"\n";
    }
    if (format == "gnome-terminal") {
        t = "[:b1dcc9dd-5262-4d8d-a863-c897e6d979b9]\nvisible-name='x'\npalette=[";
        each(0, 16, [&](int i) { return (i ? ", '" : "'") + c(i) + "'"; });
        t += "]\n";
    }
    if (format == "windows-terminal") {
        t = "{\"name\": \"x\"";
        each(0, 16, [&](int i) { return std::string(", \"") + wt[i] + "\": \"" + c(i) + "\""; });
        t += "}\n";
    }
    if (format == "tilix") {
        t = "{\"name\": \"x\", \"palette\": [";
        each(0, 16, [&](int i) { return (i ? ", \"" : "\"") + c(i) + "\""; });
        t += "]}\n";
    }
    if (format == "vscode") {
        t = "{\"workbench.colorCustomizations\": {";
        each(0, 16, [&](int i) {
            std::string name = names[i % 8];
            name[0] = static_cast<char>(name[0] - 'a' + 'A');
            return std::string(i ? ", " : "") + "\"terminal.ansi" + (i < 8 ? "" : "Bright") + name + "\": \"" + c(i) + "\"";
        });
        t += "}}\n";
    }
    if (format == "alacritty" || format == "wezterm") {
        if (format == "alacritty") {
            t = "[colors.normal]\n";
            each(0, 8, [&](int i) { return std::string(names[i]) + " = '" + c(i) + "'\n"; });
            t += "[colors.bright]\n";
            each(8, 16, [&](int i) { return std::string(names[i - 8]) + " = '" + c(i) + "'\n"; });
        } else {
            t = "[colors]\nansi = [";
            each(0, 8, [&](int i) { return (i ? ", '" : "'") + c(i) + "'"; });
            t += "]\nbrights = [";
            each(8, 16, [&](int i) { return (i > 8 ? ", '" : "'") + c(i) + "'"; });
            t += "]\n";
        }
    }
    if (format == "warp") {
        t = "terminal_colors:\n  normal:\n";
        each(0, 8, [&](int i) { return std::string("    ") + names[i] + ": '" + c(i) + "'\n"; });
        t += "  bright:\n";
        each(8, 16, [&](int i) { return std::string("    ") + names[i - 8] + ": '" + c(i) + "'\n"; });
    }
    return t;
}

}  // namespace

// A hex colour has six digits in every format that spells colours so: one
// more or one fewer is an error that quotes it, never a colour cut short.
TEST(PaletteColours, HexOfTheWrongLengthIsRefusedInEveryFormat) {
    const char* const formats[] = {"kitty",          "ghostty",   "termux",  "xresources", "setvtrgb",
                                   "foot",           "xfce4-terminal", "terminator", "gnome-terminal",
                                   "windows-terminal", "tilix",  "vscode",  "alacritty",  "wezterm", "warp"};
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        const palette::ReadChoices as{format, "", "none", ""};
        const Result good = load("scheme", vga_as(format, "#aa0000"), as);
        EXPECT_EQ(good.error, "");
        EXPECT_EQ(good.bytes, VGA);
        for (const char* bad : {"#aa00000", "#aa000", "#aa00001a"}) {
            SCOPED_TRACE(bad);
            const Result r = load("scheme", vga_as(format, bad), as);
            EXPECT_TRUE(r.bytes.empty());
            EXPECT_NE(r.error.find(std::string(bad + 1) + "'"), std::string::npos) << r.error;  // quoted, '#' or not
        }
    }
}

// -------------------------------------------------------------- encodings

// UTF-16 big endian with its mark reads as the little-endian file does,
// and a lone CR ends a line as LF and CR LF do (old Mac files).
TEST(PaletteText, BigEndianUtf16AndLoneCr) {
    const std::string little = test::read_text(sample("vga-utf16.json"));
    ASSERT_EQ(little.substr(0, 2), "\xFF\xFE");
    std::string big = little;
    for (size_t i = 0; i + 1 < big.size(); i += 2) std::swap(big[i], big[i + 1]);
    ASSERT_EQ(big.substr(0, 2), "\xFE\xFF");
    const Result r = load("big.json", big);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.bytes, VGA);
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(static_cast<int>(std::string(end).size()));
        std::string kitty;
        for (int i = 0; i < 16; ++i) kitty += "color" + std::to_string(i) + " #" + VGA_TERMINAL_HEX[i] + end;
        const Result k = load("kitty.conf", kitty);
        EXPECT_EQ(k.error, "");
        EXPECT_EQ(k.bytes, VGA);
    }
}
