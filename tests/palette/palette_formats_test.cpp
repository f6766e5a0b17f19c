// kromat-palette's formats: every sample scheme and fixture gives the 48
// bytes worked out by hand below, every export format reads back to the
// bytes it was written from, and the format is told from content and name.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/palette/expected_palettes.h"
#include "tests/palette/test_support.h"
#include "host/palette/commands.h"
#include "host/palette/formats.h"
#include "host/palette/palette.h"

namespace {

using palette::Format;
using test::Bytes;
using test::CAMPBELL;
using test::SOLARIZED;
using test::SOLARIZED_BASE16;
using test::VGA;
using test::VGA_PC_DECIMAL;
using test::VGA_TERMINAL_HEX;

// VGA with entry `entry` changed.
Bytes vga_with(int entry, uint8_t r, uint8_t g, uint8_t b) {
    // Works on a copy, as VGA is shared by the other tests. Entries are in PC order with three
    // bytes each, so entry 14 is bytes 42 to 44. The values are stored as given, without a range
    // check: one test passes 70 on purpose to get a byte above 63.
    Bytes bytes = VGA;
    bytes[entry * 3] = r;
    bytes[entry * 3 + 1] = g;
    bytes[entry * 3 + 2] = b;
    return bytes;
}

// Turns the palette into Bytes so that it compares directly with the expected tables.
Bytes palette_bytes(const palette::PaletteFile& file) { return Bytes(file.begin(), file.end()); }

// ------------------------------------------------------------ fixture texts

std::string kitty_text(int count) {
    // The font_size and background lines are not among the 16 colours, so the reader has to pass
    // over them. The colours follow in terminal order; a count below 16 leaves the rest for a
    // fill, or just enough for detection.
    std::string text = "# a kitty theme\nfont_size 12\nbackground #000000\n";
    for (int i = 0; i < count; ++i) text += "color" + std::to_string(i) + "   #" + VGA_TERMINAL_HEX[i] + "\n";
    return text;
}

std::string xresources_text(int count) {
    // color16 is one past the last palette colour. It comes first with a value of its own, so a
    // reader that counted it or wrapped it to color0 would give other bytes.
    std::string text = "! comment\n*.foreground: #ffffff\n*color16: #123456\n";
    for (int i = 0; i < count; ++i) text += "*.color" + std::to_string(i) + ": #" + VGA_TERMINAL_HEX[i] + "\n";
    return text;
}

// Every Xresources spelling at once: prefixes, rgb: with 1 to 4 digits per
// component, a #define.
const char* const XRESOURCES_MIXED =
    "! the VGA colours, spelt every way\n"
    "#define DARK_BLUE #0000AA\n"
    "URxvt.color0: rgb:00/00/00\n"
    "XTerm*color1: rgb:a/0/0\n"
    "*.color2: rgb:0000/aaaa/0000\n"
    "*color3: #AA5500\n"
    "color4: DARK_BLUE\n"
    "*color5: rgb:aaa/000/aaa\n"
    "URxvt*color6:#00aaaa\n"
    "*.color7 :  #aaaaaa  \n"
    "*.color8: #555555\n*.color9: #ff5555\n*.color10: #55ff55\n*.color11: #ffff55\n"
    "*.color12: #5555ff\n*.color13: #ff55ff\n*.color14: #55ffff\n*.color15: rgb:f/f/f\n";

std::string setvtrgb_hex_text() {
    std::string text;
    // No numbers or names here: the position of a line alone says which terminal colour it is.
    for (const char* hex : VGA_TERMINAL_HEX) text += std::string("#") + hex + "\n";
    return text;
}

// The announced count and the number of lines given are separate, so that a header can promise 256
// colours while only 20 follow.
std::string jasc_text(int announced, int given) {
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(announced) + "\r\n";
    for (int i = 0; i < given; ++i) text += std::string(VGA_PC_DECIMAL[i % 16]) + "\r\n";
    return text;
}

std::string gimp_text(int given, bool terminal_order) {
    std::string text = "GIMP Palette\nName: test\nColumns: 4\n# comment\n";
    // Spelt out here and not taken from palette::PC_TO_TERMINAL, so a wrong entry there cannot
    // cancel itself out. The map is its own inverse, so it also gives the PC entry of a terminal
    // colour, which is how the loop uses it.
    static constexpr int TERMINAL_OF_PC[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int i = 0; i < given; ++i) {
        const int pc = terminal_order ? TERMINAL_OF_PC[i % 16] : i % 16;
        // The colour's name ends in a number of its own, which must not be taken for a component.
        text += std::string(VGA_PC_DECIMAL[pc]) + "\tcolour " + std::to_string(i) + "\n";
    }
    return text;
}

// Takes the 16 colours in terminal order. The name goes into the JSON without escaping, so it must
// hold no quote or backslash.
std::string json_scheme(const std::string& name, const char* const hex[16]) {
    // Parallel to hex: the key at index i names terminal colour i, so red is 1 and blue is 4. The
    // format says purple where other formats say magenta.
    static const char* const keys[16] = {
        "black",       "red",       "green",       "yellow",       "blue",       "purple",       "cyan",       "white",
        "brightBlack", "brightRed", "brightGreen", "brightYellow", "brightBlue", "brightPurple", "brightCyan",
        "brightWhite"};
    std::string text = "{ \"name\": \"" + name + "\"";
    // The comma can lead each pair because the name is always written before them.
    for (int i = 0; i < 16; ++i) text += ", \"" + std::string(keys[i]) + "\": \"#" + hex[i] + "\"";
    return text + " }";
}

// A decoy scheme: if it were read in place of the VGA, all 48 bytes would be zero and the
// comparison would fail.
const char* const BLACK_HEX[16] = {"000000", "000000", "000000", "000000", "000000", "000000", "000000", "000000",
                                   "000000", "000000", "000000", "000000", "000000", "000000", "000000", "000000"};

std::string settings_json() {
    // The wanted scheme stands second, so a reader that ignored the chosen name and took the first
    // would give black. Both kinds of comment are in the text, which strict JSON does not allow,
    // so the reader has to skip them.
    return "// Windows Terminal settings\n{\n  \"profiles\": {},\n  \"schemes\": [\n    " +
           json_scheme("All Black", BLACK_HEX) + ",\n    /* the one we want */ " + json_scheme("VGA", VGA_TERMINAL_HEX) +
           "\n  ]\n}\n";
}

std::string alacritty_text() {
    std::string text = "[colors.normal]\n";
    for (int i = 0; i < 16; ++i) {
        // Colours 8 to 15 reuse the eight names under a second table, so only the heading tells
        // them apart: i = 9 writes red again, now as bright red.
        if (i == 8) text += "[colors.bright]\n";
        text += std::string(palette::TERMINAL_COLOUR_NAMES[i % 8]) + " = '0x" + VGA_TERMINAL_HEX[i] + "'\n";
    }
    return text;
}

std::string base16_under_palette() {
    // The base keys are indented under palette: and not at the top level. The expected bytes are
    // SOLARIZED_BASE16 and not SOLARIZED.
    return "system: \"base16\"\nname: \"Solarized Dark\"\npalette:\n"
           "  base00: \"#002b36\"\n  base01: \"#073642\"\n  base02: \"#586e75\"\n  base03: \"#657b83\"\n"
           "  base04: \"#839496\"\n  base05: \"#93a1a1\"\n  base06: \"#eee8d5\"\n  base07: \"#fdf6e3\"\n"
           "  base08: \"#dc322f\"\n  base09: \"#cb4b16\"\n  base0A: \"#b58900\"\n  base0B: \"#859900\"\n"
           "  base0C: \"#2aa198\"\n  base0D: \"#268bd2\"\n  base0E: \"#6c71c4\"\n  base0F: \"#d33682\"\n";
}

std::string plist_integer_components() {
    // Components may be <integer> 0 or 1: the corners of the colour cube.
    std::string text = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (int i = 0; i < 16; ++i) {
        // Only colour 15 is on, which makes it white and the rest black. Blue is written as a real
        // beside two integers, so one colour mixes both types; 1 and 1.0 must both become 63.
        const int on = i == 15 ? 1 : 0;
        text += "<key>Ansi " + std::to_string(i) + " Color</key><dict>"
                "<key>Red Component</key><integer>" + std::to_string(on) + "</integer>"
                "<key>Green Component</key><integer>" + std::to_string(on) + "</integer>"
                "<key>Blue Component</key><real>" + std::to_string(on) + ".0</real></dict>\n";
    }
    return text + "</dict>\n</plist>\n";
}

// Built from the range and not from a C string, so zero bytes are kept and the text has the full
// length of the palette.
std::string raw(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

// -------------------------------------------------------------- arithmetic

TEST(PaletteArithmetic, ComponentsScaleAsStated) {
    // Eight bits to six is v * 63 / 255, rounded: 12 gives 2.96 and so 3, and 218 gives 53.86 and
    // so 54, where truncation would give 2 and 53.
    EXPECT_EQ(palette::to_6bit(0), 0);
    EXPECT_EQ(palette::to_6bit(12), 3);
    EXPECT_EQ(palette::to_6bit(85), 21);
    EXPECT_EQ(palette::to_6bit(170), 42);
    EXPECT_EQ(palette::to_6bit(218), 54);
    EXPECT_EQ(palette::to_6bit(255), 63);
    // Six bits to eight is v * 255 / 63, which is exact for these three: 21 is a third of 63, and
    // 85 a third of 255.
    EXPECT_EQ(palette::to_8bit(21), 85);
    EXPECT_EQ(palette::to_8bit(42), 170);
    EXPECT_EQ(palette::to_8bit(63), 255);
    EXPECT_EQ(palette::to_8bit(6), 24);  // (6 * 255 + 31) / 63 = 24.8
    // Neighbouring 6-bit values lie about four apart in 8 bits, so the rounding never reaches the
    // next one and each value comes back. The other way round is not exact: 218 goes to 54, and 54
    // back to 219.
    for (int v = 0; v <= 63; ++v) EXPECT_EQ(palette::to_6bit(palette::to_8bit(v)), v) << v;
}

TEST(PaletteArithmetic, TerminalOrderMapIsItsOwnInverse) {
    // The PC numbers have blue in bit 0 and red in bit 2, terminals the reverse. Swapping the two
    // bits gives the map: 1 becomes 4, 3 becomes 6, 11 becomes 14, while 5 and 13 stay. Bit 3, the
    // bright half, is untouched.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(palette::PC_TO_TERMINAL[i], expected[i]);
        // Because two steps lead back to the start, one table serves to convert in both
        // directions.
        EXPECT_EQ(palette::PC_TO_TERMINAL[palette::PC_TO_TERMINAL[i]], i);
    }
}

// ------------------------------------------------------------ sample files

TEST(PaletteSchemes, EverySampleFileGivesItsBytes) {
    struct Case {
        const char* file;
        Format format;
        const Bytes* expected;
    };
    // One palette appears in several formats with the same expected bytes, so a reader that
    // disagrees with the others stands out. The base16 file has a table of its own.
    const Case cases[] = {
        {"campbell.json", Format::WINDOWS_TERMINAL, &CAMPBELL},
        {"campbell.itermcolors", Format::ITERM2, &CAMPBELL},
        {"campbell.conf", Format::KITTY, &CAMPBELL},
        {"vga.Xresources", Format::XRESOURCES, &VGA},
        {"vga.gpl", Format::GIMP, &VGA},
        {"vga.vtrgb", Format::SETVTRGB, &VGA},
        {"solarized-dark.Xresources", Format::XRESOURCES, &SOLARIZED},
        {"solarized-dark.toml", Format::ALACRITTY, &SOLARIZED},
        {"solarized-dark.yaml", Format::BASE16, &SOLARIZED_BASE16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // No choices are given, so the format has to be told from the file itself. An error thrown
        // here is not caught in the loop and ends the test, leaving the files after it untried.
        const palette::Loaded loaded = palette::load_palette(std::string(SCHEMES_DIR) + "/" + c.file, {});
        EXPECT_EQ(loaded.format, c.format);
        EXPECT_EQ(palette_bytes(loaded.file), *c.expected);
    }
}

// Fixtures for what the sample files do not show: other spellings, lists
// longer than 16, --scheme, --order and the fills.
TEST(PaletteSchemes, FixturesGiveTheirBytes) {
    struct Case {
        const char* name;
        std::string text;
        // The four strings are, in order, the format to force, the scheme's name, the fill for
        // missing colours and the order of a list.
        palette::ReadChoices choices;
        Bytes expected;
    };
    Bytes black_but_white_15(48, 0);
    // Entry 15 is white in PC and terminal order alike, so its bytes are 45 to 47 either way; full
    // intensity is 63.
    black_but_white_15[45] = black_but_white_15[46] = black_but_white_15[47] = 63;
    // The repeat fill starts the given list again from its first colour. With 8 colours, 8 to 15
    // equal 0 to 7, so the second 24 bytes repeat the first; with 15, only entry 15 is missing and
    // takes entry 0, black, not the normal white of entry 7. The black fill leaves the second half
    // zero. For bright-from-normal, FF AA 55 is 63, 42, 21 in six bits.
    const std::vector<Case> cases = {
        {"mixed.Xresources", XRESOURCES_MIXED, {}, VGA},
        {"kitty.conf", kitty_text(16), {}, VGA},
        {"hex.vtrgb", setvtrgb_hex_text(), {}, VGA},
        {"vga.pal", jasc_text(16, 16), {}, VGA},
        {"first16.pal", jasc_text(256, 20), {}, VGA},  // the first 16 of 256
        {"twenty.gpl", gimp_text(20, false), {}, VGA},
        {"terminal.gpl", gimp_text(16, true), {"", "", "none", "terminal"}, VGA},
        {"settings.json", settings_json(), {"", "VGA", "none", ""}, VGA},
        {"alacritty.toml", alacritty_text(), {}, VGA},
        {"palette.yaml", base16_under_palette(), {}, SOLARIZED_BASE16},
        {"corners.itermcolors", plist_integer_components(), {}, black_but_white_15},
        {"kromat.pal", raw(VGA), {}, VGA},
        // 8 colours and a fill: the VGA's brights are its normal colours plus 55h,
        // except that brown + 55h is FF AA 55, not the VGA's yellow FF FF 55.
        {"eight.conf", kitty_text(8), {"", "", "bright-from-normal", ""}, vga_with(14, 63, 42, 21)},
        {"eight.Xresources", xresources_text(8), {"", "", "repeat", ""},
         Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x2A, 0x00, 0x00, 0x2A, 0x2A, 0x2A, 0x00, 0x00, 0x2A,
               0x00, 0x2A, 0x2A, 0x15, 0x00, 0x2A, 0x2A, 0x2A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x2A,
               0x00, 0x00, 0x2A, 0x2A, 0x2A, 0x00, 0x00, 0x2A, 0x00, 0x2A, 0x2A, 0x15, 0x00, 0x2A, 0x2A, 0x2A}},
        {"black.conf", kitty_text(8), {"", "", "black", ""},
         Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x2A, 0x00, 0x00, 0x2A, 0x2A, 0x2A, 0x00, 0x00, 0x2A,
               0x00, 0x2A, 0x2A, 0x15, 0x00, 0x2A, 0x2A, 0x2A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"fifteen.gpl", gimp_text(15, false), {"", "", "repeat", ""}, vga_with(15, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Scratch scratch;
        // The file keeps the case's own name, since the name can take part in telling the format.
        test::write_text(scratch.file(c.name), c.text);
        // Caught for each case, so a fixture that cannot be read is reported with its message and
        // the remaining ones still run.
        try {
            EXPECT_EQ(palette_bytes(palette::load_palette(scratch.file(c.name), c.choices).file), c.expected);
        } catch (const palette::Error& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// ---------------------------------------------------------------- exports

// Every export format written from a palette file reads back to the same
// 48 bytes, in the format's own order and in the other one where a list
// format may take either.
TEST(PaletteExport, RoundTripsAreExact) {
    // No two bytes within ramp or within falling are equal, so a swapped entry or component cannot
    // go unnoticed. The first runs from 0 to 47 and the second from 63 down to 16, which together
    // take in every 6-bit value.
    Bytes ramp(48);
    Bytes falling(48);
    for (int i = 0; i < 48; ++i) {
        ramp[i] = static_cast<uint8_t>(i);
        falling[i] = static_cast<uint8_t>(63 - i);
    }
    struct Case {
        Format format;
        palette::Order order;
    };
    // Formats that key each colour by a number or name are tried in one order only; GIMP, JASC and
    // setvtrgb are plain lists and are tried in both.
    const Case cases[] = {
        {Format::WINDOWS_TERMINAL, palette::Order::TERMINAL}, {Format::ITERM2, palette::Order::TERMINAL},
        {Format::XRESOURCES, palette::Order::TERMINAL},       {Format::KITTY, palette::Order::TERMINAL},
        {Format::ALACRITTY, palette::Order::TERMINAL},        {Format::GIMP, palette::Order::PC},
        {Format::GIMP, palette::Order::TERMINAL},             {Format::JASC, palette::Order::PC},
        {Format::JASC, palette::Order::TERMINAL},             {Format::SETVTRGB, palette::Order::TERMINAL},
        {Format::SETVTRGB, palette::Order::PC},
    };
    for (const Case& c : cases) {
        for (const Bytes* original : std::initializer_list<const Bytes*>{&ramp, &falling, &VGA, &CAMPBELL}) {
            SCOPED_TRACE(palette::info(c.format).name);
            SCOPED_TRACE(c.order == palette::Order::PC ? "pc order" : "terminal order");
            palette::PaletteFile file{};
            std::copy(original->begin(), original->end(), file.begin());
            std::string warnings;
            // The same order goes to both calls here and, for a list, to the reader below. If they
            // differed, position 1 would be blue to one and red to the other.
            const std::string text = palette::write_scheme(
                c.format, palette::export_colours(file, c.order, "test.pal", warnings), "Test", c.order);
            // Bytes of 0 to 63 need no masking, so the export has nothing to warn of.
            EXPECT_EQ(warnings, "");
            palette::ReadOptions options;
            // Only a list needs to be told its order; for the other formats the options stay at
            // their defaults.
            if (palette::info(c.format).list) options.order = c.order;
            // The format is given outright, so this tests the reader and writer alone, without
            // detection.
            const palette::Scheme scheme = palette::read_scheme(c.format, {"test", text}, options);
            EXPECT_EQ(palette_bytes(palette::to_palette_file(scheme)), *original);
        }
    }
}

// The formats that the command line writes, read back through the command
// line, each file told by its content and name.
TEST(PaletteExport, CommandLineRoundTrips) {
    // jasc.pal shares its ending with the plain 48-byte palette file, so there the content has to
    // decide.
    const char* const exported[][2] = {
        {"windows-terminal", "out.json"}, {"iterm2", "out.itermcolors"}, {"xresources", "out.Xresources"},
        {"kitty", "out.conf"},            {"alacritty", "out.toml"},      {"gimp", "out.gpl"},
        {"jasc", "jasc.pal"},             {"setvtrgb", "out.vtrgb"},
    };
    // One folder serves all formats, as they share the input file. back.pal from the previous
    // format is still there when the next is converted, so the status check before the comparison
    // is what rules out reading a stale result.
    test::Scratch scratch;
    test::write_text(scratch.file("campbel.pal"), raw(CAMPBELL));
    for (const auto& e : exported) {
        SCOPED_TRACE(e[0]);
        const test::Run out = test::run(KROMAT_PALETTE, {"export", "campbel.pal", "--to", e[0], "-o", e[1]}, scratch);
        ASSERT_EQ(out.status, 0) << out.err;
        const test::Run back = test::run(KROMAT_PALETTE, {"convert", e[1], "-o", "back.pal"}, scratch);
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(test::read_bytes(scratch.file("back.pal")), CAMPBELL);
    }
}

// A byte above 63 is exported by its low six bits, as a VGA shows it, and
// said so, naming the entry.
TEST(PaletteExport, ByteAbove63IsNamedAndTakenByItsLowBits) {
    test::Scratch scratch;
    // Entry 5 is magenta, and only its green is out of range: 70 where the VGA has 0.
    test::write_text(scratch.file("wide.pal"), raw(vga_with(5, 0x2A, 70, 0x2A)));
    const test::Run r = test::run(KROMAT_PALETTE, {"export", "wide.pal", "--to", "kitty"}, scratch);
    // A byte that is too large is a warning and not a failure. With no output file named, the
    // scheme goes to standard output and the warning to standard error.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("colour 5 (Magenta): green is 70"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("color5 #aa18aa\n"), std::string::npos) << r.out;  // 70 & 63 = 6 -> 24 = 18h
    // Terminal colour 4 is PC entry 1, blue, so this also shows the change of order, which color5
    // cannot, as 5 maps to itself. The line break in the pattern makes sure that no further digits
    // follow.
    EXPECT_NE(r.out.find("color4 #0000aa\n"), std::string::npos) << r.out;
}

// ------------------------------------------------------------- detection

TEST(PaletteDetection, ContentFirstThenName) {
    struct Case {
        const char* name;
        std::string text;
        Format expected;
    };
    // In the first group the names say nothing or mislead, and a few colours or a header are
    // enough. In the second, x.PAL holds letters, which are bytes above 63 in readable text, so it
    // counts as a palette only by its ending, in capitals too; vtrgb is known by its whole name.
    const std::vector<Case> cases = {
        {"scheme.txt", json_scheme("VGA", VGA_TERMINAL_HEX), Format::WINDOWS_TERMINAL},
        {"theme.txt", plist_integer_components(), Format::ITERM2},
        {"a.txt", gimp_text(2, false), Format::GIMP},
        {"a.gpl.txt", jasc_text(2, 2), Format::JASC},
        {"colours.dat", raw(VGA), Format::PAL},
        {"console", "0,1,2\n3,4,5\n6,7,8\n", Format::SETVTRGB},
        {"console2", setvtrgb_hex_text(), Format::SETVTRGB},
        {"theme", alacritty_text(), Format::ALACRITTY},
        {"theme.json.bak", base16_under_palette(), Format::BASE16},
        {"colours", xresources_text(3), Format::XRESOURCES},
        {"colours.toml", kitty_text(3), Format::KITTY},  // content beats the name
        // Nothing in the content: the name decides.
        {"x.json", "", Format::WINDOWS_TERMINAL},
        {"x.itermcolors", "", Format::ITERM2},
        {".Xresources", "! only comments\n", Format::XRESOURCES},
        {"x.yml", "# empty\n", Format::BASE16},
        {"x.conf", "# empty\n", Format::KITTY},
        {"x.toml", "# empty\n", Format::ALACRITTY},
        {"x.gpl", "", Format::GIMP},
        {"x.PAL", "ABCDEFGHIJKLMNOPQRSTUVWXYZ!!!!!!!!!!!!!!!!!!!!!!", Format::PAL},
        {"vtrgb", "", Format::SETVTRGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Name and text are passed directly, so no file has to exist.
        EXPECT_EQ(palette::detect({c.name, c.text}), c.expected);
    }
    // When neither content nor name says anything, detection throws and does not fall back on some
    // format.
    EXPECT_THROW(palette::detect({"notes.txt", "hello\n"}), palette::Error);
}

// --from overrules what the content seems to be: three lines of eight
// zeros look like setvtrgb numbers (8 colours, too few), but are also 48
// bytes of a palette file ('0' 30h, ',' 2Ch, LF 0Ah).
TEST(PaletteDetection, FromForcesTheFormat) {
    test::Scratch scratch;
    // Eight zeros, seven commas and a line feed make 16 bytes, so three such lines make exactly
    // 48.
    const std::string line = "0,0,0,0,0,0,0,0\n";
    test::write_text(scratch.file("digits.txt"), line + line + line);
    const test::Run guessed = test::run(KROMAT_PALETTE, {"convert", "digits.txt", "-o", "d.pal"}, scratch);
    EXPECT_EQ(guessed.status, 1);
    // Read as setvtrgb, the three lines are red, green and blue with eight values each. That gives
    // colours 0 to 7, so color8 is the first one missing.
    EXPECT_NE(guessed.err.find("digits.txt: missing colours: color8"), std::string::npos) << guessed.err;
    const test::Run forced = test::run(KROMAT_PALETTE, {"convert", "digits.txt", "--from", "pal", "-o", "d.pal"}, scratch);
    ASSERT_EQ(forced.status, 0) << forced.err;
    Bytes expected;
    for (int i = 0; i < 3; ++i) {
        // Each step adds a zero digit and what follows it: a comma seven times, then the line
        // feed. All of these bytes are below 64, so they pass through unchanged.
        for (int k = 0; k < 8; ++k) expected.insert(expected.end(), {0x30, static_cast<uint8_t>(k < 7 ? 0x2C : 0x0A)});
    }
    EXPECT_EQ(test::read_bytes(scratch.file("d.pal")), expected);
}

// The three that matter most, as a user runs them; the default output is an
// 8.3 name in the current folder.
TEST(PaletteCommandLine, ConvertsTerminalJsonPlistAndXresources) {
    struct Case {
        const char* file;
        const char* output;
        const Bytes* expected;
    };
    // The default name is the input's, cut to eight characters: campbell fits as it is,
    // solarized-dark becomes solarize.
    const Case cases[] = {
        {"campbell.json", "campbell.pal", &CAMPBELL},
        {"campbell.itermcolors", "campbell.pal", &CAMPBELL},
        {"solarized-dark.Xresources", "solarize.pal", &SOLARIZED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new folder for each case, since the first two write the same output name and the list
        // of files is checked below.
        test::Scratch scratch;
        const test::Run r = test::run(KROMAT_PALETTE, {"convert", std::string(SCHEMES_DIR) + "/" + c.file}, scratch);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(test::read_bytes(scratch.file(c.output)), *c.expected);
        // The output must be the only file in the folder, so a temporary left behind would fail
        // here as well.
        EXPECT_EQ(scratch.names(), std::vector<std::string>{c.output});
    }
}

namespace {

// Colour numbers and components in the formats' keys and values: digits
// only, the whole text, within the range; no sign, no overflow.
TEST(PaletteNumbers, DigitsOnlyWithinTheRange) {
    const struct {
        const char* text;
        // Both ends of the range are allowed.
        int first, last;
        std::optional<int> value;
    } cases[] = {
        {"7", 0, 15, 7},      {"007", 0, 15, 7},         {"0", 0, 15, 0},   {"15", 0, 15, 15},
        {"16", 0, 15, {}},    {"255", 0, 255, 255},      {"256", 0, 255, {}}, {"-1", -5, 15, {}},
        {"-0", 0, 15, {}},    {"+1", 0, 15, {}},         {"1x", 0, 15, {}}, {" 1", 0, 15, {}},
        {"", 0, 15, {}},      {"99999999999", 0, 255, {}},
    };
    // Leading zeros are fine, so 007 is 7. A sign is refused even where the value would fit, as -1
    // does in -5 to 15, and eleven nines, too large for a 32-bit int, give no value and do not
    // wrap. The quotes in the message make an empty text or a leading blank visible.
    for (const auto& c : cases) EXPECT_EQ(palette::parse_number(c.text, c.first, c.last), c.value) << '"' << c.text << '"';
}

}  // namespace
