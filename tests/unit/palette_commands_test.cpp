// The palette and attribute commands run as whole command lines on the
// model: what each changes in the colour state, what it writes, and that an
// error changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "tests/unit/expected_colours.h"
#include "vga/palette_commands.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// Everything the commands can change.
struct ColourState {
    std::array<Rgb, 256> dac{};
    std::array<uint8_t, 16> palette{};
    uint8_t overscan = 0;
    bool blink = false;
    uint8_t mode_select = 0;  // 40:65h
    uint8_t video_flags = 0;  // 40:89h
    bool alternate_print_screen = false;
    bool refresh_on = false;

    bool operator==(const ColourState&) const = default;
};

ColourState capture() {
    const sim::Machine& m = sim::machine();
    ColourState s;
    for (int i = 0; i < 256; ++i) s.dac[i] = {m.dac[i][0], m.dac[i][1], m.dac[i][2]};
    for (int i = 0; i < 16; ++i) s.palette[i] = m.palette[i];
    s.overscan = m.overscan;
    s.blink = m.blink;
    s.mode_select = sim::bda8(0x65);
    s.video_flags = sim::bda8(0x89);
    s.alternate_print_screen = m.alternate_print_screen;
    s.refresh_on = m.refresh_on;
    return s;
}

// Lists what differs, so a failing case says where.
std::string differences(const ColourState& want, const ColourState& got) {
    std::string out;
    auto rgb = [](const Rgb& c) {
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
    };
    for (int i = 0; i < 256; ++i) {
        if (want.dac[i] != got.dac[i]) out += " dac[" + std::to_string(i) + "] want " + rgb(want.dac[i]) + " got " + rgb(got.dac[i]);
    }
    for (int i = 0; i < 16; ++i) {
        if (want.palette[i] != got.palette[i])
            out += " palette[" + std::to_string(i) + "] want " + std::to_string(want.palette[i]) + " got " +
                   std::to_string(got.palette[i]);
    }
    if (want.overscan != got.overscan)
        out += " overscan want " + std::to_string(want.overscan) + " got " + std::to_string(got.overscan);
    if (want.blink != got.blink) out += " blink";
    if (want.mode_select != got.mode_select) out += " 40:65h";
    if (want.video_flags != got.video_flags) out += " 40:89h";
    if (want.alternate_print_screen != got.alternate_print_screen) out += " print screen";
    if (want.refresh_on != got.refresh_on) out += " refresh";
    return out;
}

void start_machine(sim::Adapter adapter = sim::Adapter::VGA) {
    sim::Config config;
    config.adapter = adapter;
    config.output = sim::Output::FILE;
    config.directory = TEST_DATA_DIR;
    sim::reset(config);
}

const std::string NUMBER_ERROR = "FEHLER: Farbnummer mu\xE1 im Bereich 0..255 liegen!";
const std::string VALUE_ERROR = "FEHLER: Farbwert mu\xE1 im Bereich 0..63 liegen!";
const std::string FILE_ERROR = "FEHLER: Datei nicht gefunden!";

using Change = std::function<void(ColourState&)>;

struct CommandCase {
    std::vector<std::string> words;
    int status;
    std::string output;
    Change change;  // applied to the state before the run gives the state after it
};

Change nothing() {
    return [](ColourState&) {};
}
Change dac(int reg, uint8_t r, uint8_t g, uint8_t b) {
    return [=](ColourState& s) { s.dac[reg] = {r, g, b}; };
}
Change border(uint8_t colour) {
    return [=](ColourState& s) { s.overscan = colour; };
}
Change blink_off() {
    return [](ColourState& s) {
        s.blink = false;
        s.mode_select = static_cast<uint8_t>(s.mode_select & ~0x20);
    };
}
Change loading_disabled() {
    return [](ColourState& s) { s.video_flags = static_cast<uint8_t>(s.video_flags | 0x08); };
}

void run_cases(const std::vector<CommandCase>& cases, sim::Adapter adapter = sim::Adapter::VGA) {
    for (const CommandCase& c : cases) {
        std::string line;
        for (const std::string& w : c.words) line += "[" + w + "]";
        SCOPED_TRACE(line);
        start_machine(adapter);
        ColourState want = capture();
        c.change(want);
        EXPECT_EQ(sim::run(c.words), c.status);
        EXPECT_EQ(sim::machine().output, c.output);
        ColourState got = capture();
        EXPECT_TRUE(want == got) << differences(want, got);
    }
}

// ------------------------------------------------------------ tables

// The program's two default tables against what a VGA BIOS loads for its
// 16-colour modes, which the model keeps in its own tables: a slip in
// either shows here, entry by entry.
TEST(PaletteTables, TheProgramsDefaultsAreTheBiosDefaults) {
    for (int i = 0; i < sim::DEFAULT_DAC_REGISTERS; ++i) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(dac_defaults[i * 3 + c], sim::DEFAULT_DAC[i][c]) << i << "," << c;
    }
    static_assert(sizeof dac_defaults == sizeof sim::DEFAULT_DAC);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(palette_register_defaults[i], sim::DEFAULT_PALETTE_REGISTERS[i]) << i;
    EXPECT_EQ(palette_register_defaults[16], sim::DEFAULT_OVERSCAN);
}

// ------------------------------------------------------------------ /S

TEST(SetColour, AcceptedLines) {
    run_cases({
        {{"/S", "6:63:0:0"}, 0, "", dac(20, 63, 0, 0)},
        {{"/S", "6:63:63:0"}, 0, "", dac(20, 63, 63, 0)},
        {{"/S", "8:0:0:0"}, 0, "", dac(56, 0, 0, 0)},
        {{"/S", "15:1:2:3"}, 0, "", dac(63, 1, 2, 3)},
        {{"/S", "16:10:10:10"}, 0, "", dac(0, 10, 10, 10)},
        {{"/S", "0:63:63:63"}, 0, "", dac(0, 63, 63, 63)},
        // Above the table the colour number is the DAC register itself.
        {{"/S", "17:1:2:3"}, 0, "", dac(17, 1, 2, 3)},
        {{"/S", "200:4:5:6"}, 0, "", dac(200, 4, 5, 6)},
        {{"/S", "255:7:8:9"}, 0, "", dac(255, 7, 8, 9)},
        // Every separator reads as ':'; a blank inside the word too.
        {{"/S", "1,2;3+4"}, 0, "", dac(1, 2, 3, 4)},
        {{"/S1/2/3/4"}, 0, "", dac(1, 2, 3, 4)},
        {{"/S", "1.2-3 4"}, 0, "", dac(1, 2, 3, 4)},
        // Behind the fourth number nothing counts.
        {{"/S", "1:2:3:4:5"}, 0, "", dac(1, 2, 3, 4)},
        {{"/S", "1:2:3:4x"}, 0, "", dac(1, 2, 3, 4)},
        // White space other than the blank stands before a number.
        {{"/S", "\t2:\t5:6:7"}, 0, "", dac(2, 5, 6, 7)},
        {{"/S", "03:010:0:0"}, 0, "", dac(3, 10, 0, 0)},
        // The later one wins.
        {{"/S", "6:1:1:1", "/S", "6:2:2:2"}, 0, "", dac(20, 2, 2, 2)},
    });
}

TEST(SetColour, RefusedLinesChangeNothing) {
    run_cases({
        {{"/S", "256:0:0:0"}, 1, NUMBER_ERROR, nothing()},
        {{"/S", "300:99:0:0"}, 1, NUMBER_ERROR, nothing()},  // both wrong: the number is tested first
        {{"/S", "1:64:0:0"}, 1, VALUE_ERROR, nothing()},
        {{"/S", "1:0:64:0"}, 1, VALUE_ERROR, nothing()},
        {{"/S", "1:0:0:64"}, 1, VALUE_ERROR, nothing()},
        // Digit strings beyond 16 bits must not wrap round into range.
        {{"/S", "65536:1:2:3"}, 1, NUMBER_ERROR, nothing()},
        {{"/S", "1:65537:0:0"}, 1, VALUE_ERROR, nothing()},
        {{"/S", "1:0:0:4294967297"}, 1, VALUE_ERROR, nothing()},
        // A sign becomes a separator, so the first field is empty.
        {{"/S", "-1:0:0:0"}, 1, NUMBER_ERROR, nothing()},
        // Too few numbers: no colour number, or a component missing.
        {{"/S", "x"}, 1, NUMBER_ERROR, nothing()},
        {{"/S", ":1:2:3"}, 1, NUMBER_ERROR, nothing()},
        {{"/S", ""}, 1, NUMBER_ERROR, nothing()},
        {{"/S", "3"}, 1, VALUE_ERROR, nothing()},
        {{"/S", "3:1:2"}, 1, VALUE_ERROR, nothing()},
        {{"/S", "3:1:x:4"}, 1, VALUE_ERROR, nothing()},
        {{"/S", "3x1:2:4"}, 1, VALUE_ERROR, nothing()},  // no separator after the number: the rest is unread
        {{"/S", "3:1x2:4"}, 1, VALUE_ERROR, nothing()},
        {{"/S", "3::1:2:4"}, 1, VALUE_ERROR, nothing()},
        {{"/S", "3:1:2:-4"}, 1, VALUE_ERROR, nothing()},
        // Earlier options stay done, later ones are not carried out.
        {{"/S", "1:2:3:4", "/S", "1:99:0:0", "/S", "2:5:5:5"}, 1, VALUE_ERROR, dac(1, 2, 3, 4)},
    });
}

TEST(SetColour, OneDacRequestWithTheRegisterAndComponents) {
    start_machine();
    ASSERT_EQ(sim::run({"/S", "9:11:22:33"}), 0);
    std::vector<sim::Request> sets = sim::requests(0x10, 0x10);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].in.ax, 0x1010);
    EXPECT_EQ(sets[0].in.bx, 57);
    EXPECT_EQ(sets[0].in.dh, 11);
    EXPECT_EQ(sets[0].in.ch, 22);
    EXPECT_EQ(sets[0].in.cl, 33);
}

// ------------------------------------------------------------ /B /C /P

TEST(BorderBlinkPrintScreen, Lines) {
    run_cases({
        {{"/B", "63"}, 0, "", border(63)},
        {{"/B", "6"}, 0, "", border(6)},  // not translated through the palette table
        {{"/B", "010"}, 0, "", border(10)},
        {{"/B", "5x"}, 0, "", border(5)},
        {{"/B", " +7"}, 0, "", border(7)},
        {{"/B4"}, 0, "", border(4)},
        {{"/B", "9", "/B", "-0"}, 0, "", border(0)},
        {{"/B", "64"}, 1, VALUE_ERROR, nothing()},
        {{"/B", "-1"}, 1, VALUE_ERROR, nothing()},
        {{"/B", "65541"}, 1, VALUE_ERROR, nothing()},   // 10005h: wrapped, it would read 5
        {{"/B", "-65531"}, 1, VALUE_ERROR, nothing()},  // wrapped, 5 as well
        {{"/B", "x"}, 1, VALUE_ERROR, nothing()},
        {{"/B", "-"}, 1, VALUE_ERROR, nothing()},
        {{"/B", ""}, 1, VALUE_ERROR, nothing()},
        {{"/C", "0"}, 0, "", blink_off()},
        {{"/C", "05"}, 0, "", blink_off()},
        {{"/C", "0x"}, 0, "", blink_off()},
        // Every other first character switches blinking on again.
        {{"/C", "0", "/C", "1"}, 0, "", nothing()},
        {{"/C", "0", "/C", "7"}, 0, "", nothing()},
        {{"/C", "0", "/C", "x"}, 0, "", nothing()},
        {{"/C", "0", "/C", " 0"}, 0, "", nothing()},
        {{"/C", "0", "/C", ""}, 0, "", nothing()},
        {{"/P"}, 0, "", [](ColourState& s) { s.alternate_print_screen = true; }},
    });
}

// -------------------------------------------------------- /D /E /G /R

TEST(LoadingGreyRestore, Lines) {
    run_cases({
        {{"/D"}, 0, "ok\r\n\r", loading_disabled()},
        {{"/D", "/E"}, 0, "ok\r\n\r", nothing()},
        {{"/R", "/D"}, 0, "ok\r\n\r", loading_disabled()},
        {{"/D", "/R"}, 0, "ok\r\n\r", nothing()},
        {{"/S", "6:63:0:0", "/R"}, 0, "", nothing()},
        // /R leaves the registers above 63 as they are.
        {{"/S", "6:63:0:0", "/S", "100:1:2:3", "/B", "9", "/R"}, 0, "", dac(100, 1, 2, 3)},
    });
}

// /G: registers 0..254 grey (the text colours in their known shades, white
// and black kept), register 255 as it was.
TEST(LoadingGreyRestore, GreyGivesTheKnownShadesOfTheTextColours) {
    start_machine();
    ASSERT_EQ(sim::run({"/S", "255:10:20:30", "/S", "254:63:63:63", "/S", "100:0:0:0", "/G"}), 0);
    const auto& registers = expected::TEXT_COLOUR_REGISTERS;
    const auto& greys = expected::TEXT_COLOUR_GREYS;
    const sim::Machine& m = sim::machine();
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m.dac[registers[i]][c], greys[i]) << i;
    }
    for (int i = 0; i < 255; ++i) {
        EXPECT_EQ(m.dac[i][0], m.dac[i][1]) << i;
        EXPECT_EQ(m.dac[i][1], m.dac[i][2]) << i;
    }
    EXPECT_EQ(m.dac[254][0], 63);
    EXPECT_EQ(m.dac[100][0], 0);
    EXPECT_EQ(m.dac[255][0], 10);
    EXPECT_EQ(m.dac[255][1], 20);
    EXPECT_EQ(m.dac[255][2], 30);
    std::vector<sim::Request> grey;
    for (const sim::Request& q : sim::requests(0x10, 0x10))
        if (q.in.al == 0x1B) grey.push_back(q);
    ASSERT_EQ(grey.size(), 1u);
    EXPECT_EQ(grey[0].in.ax, 0x101B);
    EXPECT_EQ(grey[0].in.bx, 0);
    EXPECT_EQ(grey[0].in.cx, 255);
}

// /R: loading on first, then the DAC block, then the palette table, each
// with the whole table.
TEST(LoadingGreyRestore, RestoreRequestsInOrder) {
    start_machine();
    ASSERT_EQ(sim::run({"/R"}), 0);
    std::vector<sim::Request> colour;
    for (const sim::Request& q : sim::machine().trace) {
        if (q.vector == 0x10 && (q.in.ah == 0x10 || (q.in.ah == 0x12 && q.in.bl != 0x10))) colour.push_back(q);
    }
    ASSERT_EQ(colour.size(), 3u);
    EXPECT_EQ(colour[0].in.ax, 0x1200);
    EXPECT_EQ(colour[0].in.bl, 0x31);
    EXPECT_EQ(colour[1].in.ax, 0x1012);
    EXPECT_EQ(colour[1].in.bx, 0);
    EXPECT_EQ(colour[1].in.cx, 64);
    ASSERT_EQ(colour[1].table_read.size(), 192u);
    for (int i = 0; i < 64; ++i) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(colour[1].table_read[i * 3 + c], sim::DEFAULT_DAC[i][c]) << i;
    }
    EXPECT_EQ(colour[2].in.ax, 0x1002);
    std::vector<uint8_t> palette(std::begin(expected::TEXT_COLOUR_REGISTERS), std::end(expected::TEXT_COLOUR_REGISTERS));
    palette.push_back(sim::DEFAULT_OVERSCAN);
    EXPECT_EQ(colour[2].table_read, palette);
}

// A palette register and the border off their defaults come back with /R.
TEST(LoadingGreyRestore, RestoreBringsBackPaletteRegisters) {
    start_machine();
    sim::Machine& m = sim::machine();
    m.palette[6] = 33;
    m.palette[15] = 1;
    m.overscan = 12;
    m.dac[7][0] = 1;
    ASSERT_EQ(sim::run({"/R"}), 0);
    EXPECT_EQ(m.palette[6], 20);
    EXPECT_EQ(m.palette[15], 63);
    EXPECT_EQ(m.overscan, 0);
    EXPECT_EQ(m.dac[7][0], 42);
}

// ------------------------------------------------------------------ /L

Change text_colours(const std::vector<Rgb>& colours) {
    return [=](ColourState& s) {
        const auto& registers = expected::TEXT_COLOUR_REGISTERS;
        for (int i = 0; i < 16; ++i) s.dac[registers[i]] = colours[i];
    };
}

std::vector<Rgb> counting_from(int first) {
    std::vector<Rgb> v;
    for (int i = 0; i < 16; ++i) {
        int b = first + 3 * i;
        v.push_back({static_cast<uint8_t>(b), static_cast<uint8_t>(b + 1), static_cast<uint8_t>(b + 2)});
    }
    return v;
}

TEST(LoadPalette, Lines) {
    std::vector<Rgb> rainbow;  // bytes 5k+3 with the low six bits kept by the DAC
    for (int i = 0; i < 16; ++i) {
        Rgb c;
        for (int j = 0; j < 3; ++j) c[j] = static_cast<uint8_t>(((3 * i + j) * 5 + 3) & 0x3F);
        rainbow.push_back(c);
    }
    std::vector<Rgb> short_file = {{10, 20, 30}, {40, 50, 60}};
    while (short_file.size() < 16) short_file.push_back({5, 50, 60});
    // One byte: red 42 for every colour, green and blue never read, so 0.
    const std::vector<Rgb> one_byte(16, Rgb{42, 0, 0});
    // 47 bytes (7i+1 mod 64): colour 15 lacks its blue and repeats colour 14's.
    std::vector<Rgb> forty_seven;
    for (int i = 0; i < 16; ++i) {
        Rgb c;
        for (int j = 0; j < 3; ++j) c[j] = static_cast<uint8_t>((7 * (3 * i + j) + 1) % 64);
        forty_seven.push_back(c);
    }
    forty_seven[15][2] = forty_seven[14][2];

    run_cases({
        {{"/L", "pal_long.dat"}, 0, "", text_colours(counting_from(10))},  // bytes 48 on ignored
        {{"/L", "pal_rnbw.dat"}, 0, "", text_colours(rainbow)},
        {{"/S", "6:1:1:1", "/L", "pal_def.dat"}, 0, "", nothing()},
        {{"/Lpal_shrt.dat"}, 0, "", text_colours(short_file)},
        // An empty file gives no value at all: every colour stays, /S's too.
        {{"/S", "3:9:9:9", "/L", "pal_none.dat"}, 0, "", dac(3, 9, 9, 9)},
        {{"/L", "pal_one.dat"}, 0, "", text_colours(one_byte)},
        {{"/L", "pal_47.dat"}, 0, "", text_colours(forty_seven)},
        {{"/L", "no_such.dat"}, 1, FILE_ERROR, nothing()},
        {{"/L", "no_such.dat", "/B", "5"}, 1, FILE_ERROR, nothing()},
    });
}

// The file is opened read-only and read whole (48 bytes asked for) before
// the first register changes; then each entry goes to the adapter in colour
// order, bytes unchanged.
TEST(LoadPalette, RequestOrder) {
    start_machine();
    ASSERT_EQ(sim::run({"/L", "pal_rnbw.dat"}), 0);
    std::string pattern;
    std::vector<sim::Request> sets;
    for (const sim::Request& q : sim::machine().trace) {
        if (q.vector == 0x21 && q.in.ah == 0x3D) {
            pattern += 'O';
            EXPECT_EQ(q.in.al, 0x00) << "opened for more than reading";
        }
        if (q.vector == 0x21 && q.in.ah == 0x3F) {
            pattern += 'r';
            EXPECT_EQ(q.in.cx, 48);
        }
        if (q.vector == 0x21 && q.in.ah == 0x3E) pattern += 'C';
        if (q.vector == 0x10 && q.in.ax == 0x1010) {
            pattern += 'S';
            sets.push_back(q);
        }
    }
    EXPECT_EQ(pattern, "OrC" + std::string(16, 'S'));
    const auto& registers = expected::TEXT_COLOUR_REGISTERS;
    ASSERT_EQ(sets.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(sets[i].in.bx, registers[i]) << i;
        // Byte k of the file is 5k+3; entry i starts at k = 3i.
        EXPECT_EQ(sets[i].in.dh, 15 * i + 3) << i;
        EXPECT_EQ(sets[i].in.ch, 15 * i + 8) << i;
        EXPECT_EQ(sets[i].in.cl, 15 * i + 13) << i;
    }
    EXPECT_TRUE(sim::machine().files.empty());
}

// DOS opens device names as if they were files; NUL and PRN would read as
// nothing (every text colour black) and CON would wait for keys.
TEST(LoadPalette, ADeviceIsNoPaletteFile) {
    for (const char* name : {"NUL", "con", "PRN", "AUX", "nul.dat", "C:\\DEV\\CON", "lpt1"}) {
        SCOPED_TRACE(name);
        start_machine();
        sim::machine().keyboard = {0x1E61, 0x1F73, 0x2064};  // keys CON could take
        const ColourState before = capture();
        EXPECT_EQ(sim::run({"/L", name, "/B", "5"}), 1);
        EXPECT_EQ(sim::machine().output, FILE_ERROR);
        EXPECT_EQ(differences(before, capture()), "");
        EXPECT_EQ(sim::machine().keyboard.size(), 3u);
        EXPECT_TRUE(sim::machine().files.empty()) << "the device was left open";
    }
}

// DOS may hand a file out in short reads before its end: /L reads on and
// loads the same colours as from one read.
TEST(LoadPalette, ShortReadsGiveTheWholeFile) {
    std::vector<Rgb> rainbow;
    for (int i = 0; i < 16; ++i) {
        Rgb c;
        for (int j = 0; j < 3; ++j) c[j] = static_cast<uint8_t>(((3 * i + j) * 5 + 3) & 0x3F);
        rainbow.push_back(c);
    }
    for (uint16_t chunk : {1, 5, 47}) {
        SCOPED_TRACE(chunk);
        sim::Config config;
        config.output = sim::Output::FILE;
        config.directory = TEST_DATA_DIR;
        config.file_read_chunk = chunk;
        sim::reset(config);
        ColourState expected = capture();
        text_colours(rainbow)(expected);
        EXPECT_EQ(sim::run({"/L", "pal_rnbw.dat"}), 0);
        EXPECT_EQ(differences(expected, capture()), "");
        EXPECT_GT(sim::requests(0x21, 0x3F).size(), 1u);
    }
}

// A read that DOS answers with the carry set is an error, not data.
TEST(LoadPalette, AReadErrorChangesNothing) {
    sim::Config config;
    config.output = sim::Output::FILE;
    config.directory = TEST_DATA_DIR;
    config.file_reads_fail = true;
    sim::reset(config);
    const ColourState before = capture();
    EXPECT_EQ(sim::run({"/L", "pal_rnbw.dat"}), 1);
    EXPECT_EQ(sim::machine().output, FILE_ERROR);
    EXPECT_EQ(differences(before, capture()), "");
    EXPECT_TRUE(sim::machine().files.empty());
}

// ------------------------------------------------------------ the MCGA

// The model's MCGA text colours, DAC 0..15 as its BIOS loads them.
std::vector<Rgb> mcga_text_colours() {
    std::vector<Rgb> v;
    for (int i = 0; i < 16; ++i) v.push_back({sim::MCGA_TEXT_DAC[i][0], sim::MCGA_TEXT_DAC[i][1], sim::MCGA_TEXT_DAC[i][2]});
    return v;
}

Change dac_from_zero(const std::vector<Rgb>& colours) {
    return [=](ColourState& s) {
        for (size_t i = 0; i < colours.size(); ++i) s.dac[i] = colours[i];
    };
}

// Text colour n shows DAC register n: /S and /L address it directly, /R
// loads the MCGA's own text colours into DAC 0..15 and nothing else, and a
// command whose request the MCGA's BIOS lacks (the border) changes nothing.
TEST(Mcga, Lines) {
    std::vector<Rgb> rainbow;
    for (int i = 0; i < 16; ++i) {
        Rgb c;
        for (int j = 0; j < 3; ++j) c[j] = static_cast<uint8_t>(((3 * i + j) * 5 + 3) & 0x3F);
        rainbow.push_back(c);
    }
    std::vector<Rgb> shades;  // the greys of the MCGA's text colours
    for (int i = 0; i < 16; ++i) {
        const uint8_t g = static_cast<uint8_t>(expected::TEXT_COLOUR_GREYS[i]);
        shades.push_back({g, g, g});
    }
    run_cases({
        {{"/S", "6:63:0:0"}, 0, "", dac(6, 63, 0, 0)},
        {{"/S", "8:1:2:3"}, 0, "", dac(8, 1, 2, 3)},
        {{"/S", "15:1:2:3"}, 0, "", dac(15, 1, 2, 3)},
        {{"/S", "16:10:10:10"}, 0, "", dac(16, 10, 10, 10)},
        {{"/S", "200:4:5:6"}, 0, "", dac(200, 4, 5, 6)},
        {{"/S", "6:64:0:0"}, 1, VALUE_ERROR, nothing()},
        {{"/S", "256:0:0:0"}, 1, NUMBER_ERROR, nothing()},
        {{"/L", "pal_rnbw.dat"}, 0, "", dac_from_zero(rainbow)},
        {{"/L", "pal_def.dat"}, 0, "", nothing()},
        {{"/L", "no_such.dat"}, 1, FILE_ERROR, nothing()},
        {{"/L", "pal_rnbw.dat", "/R"}, 0, "", nothing()},
        {{"/S", "6:63:0:0", "/S", "15:0:0:0", "/R"}, 0, "", nothing()},
        // /R touches DAC 0..15 only: 20, which a VGA's /R would load, stays.
        {{"/S", "20:1:2:3", "/S", "100:4:5:6", "/R"}, 0, "", [](ColourState& s) {
             s.dac[20] = {1, 2, 3};
             s.dac[100] = {4, 5, 6};
         }},
        {{"/D", "/R"}, 0, "ok\r\n\r", nothing()},
        {{"/B", "9"}, 0, "", nothing()},
        {{"/B", "64"}, 1, VALUE_ERROR, nothing()},
        {{"/C", "0"}, 0, "", blink_off()},
        {{"/D"}, 0, "ok\r\n\r", loading_disabled()},
        {{"/G"}, 0, "", [&](ColourState& s) {
             dac_from_zero(shades)(s);
             for (int i = 16; i < 255; ++i) {
                 const uint8_t g = static_cast<uint8_t>(
                     std::min(63, (77 * s.dac[i][0] + 151 * s.dac[i][1] + 28 * s.dac[i][2] + 128) >> 8));
                 s.dac[i] = {g, g, g};
             }
         }},
    },
              sim::Adapter::MCGA);
}

// /S, /L and /R each make their DAC requests with the register numbers of
// the MCGA, and /R no palette register request.
TEST(Mcga, Requests) {
    start_machine(sim::Adapter::MCGA);
    ASSERT_EQ(sim::run({"/S", "6:63:0:0", "/L", "pal_rnbw.dat", "/R"}), 0);
    std::vector<sim::Request> colour;
    for (const sim::Request& q : sim::machine().trace) {
        if (q.vector == 0x10 && (q.in.ah == 0x10 || (q.in.ah == 0x12 && q.in.bl != 0x10))) colour.push_back(q);
    }
    ASSERT_EQ(colour.size(), 1u + 16u + 2u);
    EXPECT_EQ(colour[0].in.ax, 0x1010);
    EXPECT_EQ(colour[0].in.bx, 6);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(colour[1 + i].in.ax, 0x1010) << i;
        EXPECT_EQ(colour[1 + i].in.bx, i) << i;
    }
    EXPECT_EQ(colour[17].in.ax, 0x1200);
    EXPECT_EQ(colour[17].in.bl, 0x31);
    EXPECT_EQ(colour[18].in.ax, 0x1012);
    EXPECT_EQ(colour[18].in.bx, 0);
    EXPECT_EQ(colour[18].in.cx, 16);
    std::vector<uint8_t> table;
    for (const Rgb& c : mcga_text_colours()) table.insert(table.end(), c.begin(), c.end());
    EXPECT_EQ(colour[18].table_read, table);
}

// The same DAC after /R as after the MCGA BIOS's own mode set, also when
// every text colour was changed before.
TEST(Mcga, RestoreGivesWhatAModeSetLoads) {
    start_machine(sim::Adapter::MCGA);
    sim::Machine& m = sim::machine();
    for (int i = 0; i < 16; ++i) m.dac[i][0] = m.dac[i][1] = m.dac[i][2] = 33;
    ASSERT_EQ(sim::run({"/R"}), 0);
    const std::vector<Rgb> want = mcga_text_colours();
    for (int i = 0; i < 16; ++i) EXPECT_EQ((Rgb{m.dac[i][0], m.dac[i][1], m.dac[i][2]}), want[i]) << i;
}

// A VGA with a monochrome display keeps the VGA's mapping.
TEST(Mcga, OnlyTheMcgaMapsDirectly) {
    run_cases({{{"/S", "6:63:0:0"}, 0, "", dac(20, 63, 0, 0)}}, sim::Adapter::VGA_MONO);
}

// ------------------------------------------------------------ errors

// No colour request at all before a refused argument is found.
TEST(CommandErrors, NoColourRequestBeforeTheError) {
    const std::vector<std::vector<std::string>> lines = {
        {"/S", "256:0:0:0"}, {"/S", "1:0:0:64"}, {"/S", "3:1"}, {"/B", "64"}, {"/L", "no_such.dat"},
    };
    for (const auto& words : lines) {
        SCOPED_TRACE(words[1]);
        start_machine();
        ASSERT_EQ(sim::run(words), 1);
        for (const sim::Request& q : sim::machine().trace) {
            bool colour = q.vector == 0x10 && (q.in.ah == 0x10 || (q.in.ah == 0x12 && q.in.bl != 0x10));
            EXPECT_FALSE(colour) << std::hex << q.in.ax;
        }
    }
}

}  // namespace
