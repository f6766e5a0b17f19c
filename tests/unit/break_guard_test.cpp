// Ctrl-C and Ctrl-Break during /T and /X on the model, whose DOS checks for
// them as MS-DOS does (in 0Bh always, in every call with BREAK=ON) and
// ends the program through INT 23h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "screen/blanking.h"
#include "screen/break_guard.h"

namespace {

constexpr uint16_t CTRL_C = 0x2E03;
constexpr uint16_t CTRL_BREAK = 0x0000;
constexpr uint16_t ENTER = 0x1C0D;
constexpr uint8_t MODE_TEXT_40 = 0x01;

struct End {
    int status;
    bool by_break;
    bool dos_vector_at_end;  // INT 23h was DOS's own again when the program ended
};

End run(const std::vector<std::string>& words) {
    const int status = sim::run(words);
    const sim::Machine& m = sim::machine();
    return End{status, m.ended_by_break,
               m.break_vector_segment_at_end == sim::DOS_BREAK_HANDLER_SEGMENT &&
                   m.break_vector_offset_at_end == sim::DOS_BREAK_HANDLER_OFFSET};
}

void start(uint8_t mode = 0x03, bool break_checking = false) {
    sim::Config config;
    config.break_checking = break_checking;
    sim::reset(config);
    if (mode != 0x03) pc_request(INT_VIDEO, mode, 0, 0, 0);
    sim::machine().trace.clear();
}

// A Ctrl-C typed ahead is noticed when the picture asks DOS whether a key
// waits: the screen goes back to the mode found before, the vector is DOS's
// again, and DOS ends the program (errorlevel 0); the options after /T do
// not run.
TEST(CtrlBreak, DuringThePictureTheModeFoundBeforeComesBack) {
    for (uint8_t mode : {uint8_t{0x03}, MODE_TEXT_40}) {
        SCOPED_TRACE(mode);
        start(mode);
        sim::machine().keyboard = {CTRL_C};
        const End end = run({"/T", "/B", "5"});
        EXPECT_EQ(end.status, 0);
        EXPECT_TRUE(end.by_break);
        EXPECT_TRUE(end.dos_vector_at_end);
        EXPECT_EQ(sim::bda8(0x49), mode);
        EXPECT_EQ(sim::machine().overscan, 0) << "the option after /T ran";
    }
}

TEST(CtrlBreak, ACtrlBreakDuringThePictureToo) {
    start();
    sim::machine().keyboard = {CTRL_BREAK};
    const End end = run({"/T"});
    EXPECT_TRUE(end.by_break);
    EXPECT_TRUE(end.dos_vector_at_end);
    EXPECT_EQ(sim::bda8(0x49), 0x03);
}

// The key that ends the picture is read without a Ctrl-C check: a Ctrl-C
// there is just the key, and the next option runs.
TEST(CtrlBreak, CtrlCAsTheKeyThatEndsThePictureIsAKey) {
    start();
    sim::machine().keyboard = {ENTER, CTRL_C};
    const End end = run({"/T", "/B", "5"});
    EXPECT_EQ(end.status, 0);
    EXPECT_FALSE(end.by_break);
    EXPECT_TRUE(end.dos_vector_at_end);
    EXPECT_EQ(sim::bda8(0x49), 0x03);
    EXPECT_EQ(sim::machine().overscan, 5);
}

// With BREAK=ON a Ctrl-C typed ahead ends the program at its first DOS
// call, before any option has run.
TEST(CtrlBreak, WithBreakOnATypedAheadCtrlCEndsTheProgramAtOnce) {
    start(0x03, true);
    sim::machine().keyboard = {CTRL_C};
    const End end = run({"/T", "/B", "5"});
    EXPECT_TRUE(end.by_break);
    EXPECT_TRUE(sim::requests(INT_DOS, 0x25).empty());
    EXPECT_EQ(sim::machine().overscan, 0);
}

// A Ctrl-Break typed while /X has the screen dark: the BIOS hands the key
// wait key word 0 and tells DOS, which notices at its next call (with
// BREAK=ON the one that puts the vector back). The screen is lit and the
// cursor back by then. A Ctrl-C there is only a key to the BIOS.
TEST(CtrlBreak, BlankingEndsLitWithTheCursorBack) {
    for (uint16_t key : {CTRL_C, CTRL_BREAK}) {
        SCOPED_TRACE(key);
        start(0x03, true);
        sim::set_cursor(17, 9);
        sim::machine().typed_later = {key};
        const End end = run({"/X", "/B", "5"});
        EXPECT_TRUE(sim::machine().refresh_on);
        if (key == CTRL_BREAK) {
            // DOS's "^C" stands where the cursor came back to.
            EXPECT_EQ(sim::screen_char(17, 9), '^');
            EXPECT_EQ(sim::cursor_column(), 0);
            EXPECT_EQ(sim::cursor_row(), 10);
        } else {
            EXPECT_EQ(sim::cursor_column(), 17);
            EXPECT_EQ(sim::cursor_row(), 9);
        }
        EXPECT_EQ(end.status, 0);
        EXPECT_EQ(end.by_break, key == CTRL_BREAK);
        EXPECT_EQ(sim::machine().overscan, key == CTRL_BREAK ? 0 : 5);
    }
}

// DOS noticing a Ctrl-C while the screen is dark (the key wait is cut
// short here: the model has no key to give): the guard lights the screen
// and puts the cursor back before DOS ends the program.
TEST(CtrlBreak, TheGuardLightsTheScreenWhenDosEndsTheProgram) {
    start();
    sim::set_cursor(4, 6);
    guard_display(ScreenTool::BLANKING);
    EXPECT_THROW(blank_screen(), sim::Stalled);
    ASSERT_FALSE(sim::machine().refresh_on);
    ASSERT_EQ(sim::cursor_row(), 0);
    EXPECT_THROW(sim::ctrl_break(), sim::ProgramEnd);
    EXPECT_TRUE(sim::machine().refresh_on);
    EXPECT_EQ(sim::cursor_column(), 4);
    EXPECT_EQ(sim::cursor_row(), 6);
    EXPECT_TRUE(sim::machine().ended_by_break);
    EXPECT_EQ(sim::machine().break_vector_segment_at_end, sim::DOS_BREAK_HANDLER_SEGMENT);
}

// Standard output to a file is buffered: what /D wrote before the picture
// is still in the buffer when the Ctrl-C comes, and must reach the file
// before DOS ends the program, as it does when /D runs alone.
TEST(CtrlBreak, BufferedOutputIsWrittenBeforeDosEndsTheProgram) {
    sim::Config config;
    config.output = sim::Output::FILE;
    sim::reset(config);
    ASSERT_EQ(sim::run({"/D"}), 0);
    const std::string alone = sim::machine().output;
    ASSERT_FALSE(alone.empty());

    sim::reset(config);
    sim::machine().keyboard = {CTRL_C};
    const End end = run({"/D", "/T"});
    EXPECT_TRUE(end.by_break);
    EXPECT_EQ(sim::machine().output, alone);
}

// Outside /T and /X the program leaves INT 23h alone; /T and /X put it
// back after their normal end.
TEST(CtrlBreak, TheVectorIsTakenOnlyForTheScreenTools) {
    start();
    sim::machine().keyboard = {ENTER, ENTER, ENTER};
    EXPECT_EQ(run({"/D", "/S", "1:2:3:4"}).dos_vector_at_end, true);
    EXPECT_TRUE(sim::requests(INT_DOS, 0x25).empty());
    EXPECT_TRUE(sim::requests(INT_DOS, 0x35).empty());

    for (const char* option : {"/T", "/X"}) {
        SCOPED_TRACE(option);
        start();
        sim::machine().keyboard = {ENTER, ENTER};
        const End end = run({option});
        EXPECT_EQ(end.status, 0);
        EXPECT_TRUE(end.dos_vector_at_end);
        const std::vector<sim::Request> sets = sim::requests(INT_DOS, 0x25);
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(sets[0].in.al, 0x23);
        EXPECT_EQ(sets[0].in.ds, sim::PROGRAM_BREAK_ENTRY_SEGMENT);
        EXPECT_EQ(sets[0].in.dx, sim::PROGRAM_BREAK_ENTRY_OFFSET);
        EXPECT_EQ(sets[1].in.ds, sim::DOS_BREAK_HANDLER_SEGMENT);
        EXPECT_EQ(sets[1].in.dx, sim::DOS_BREAK_HANDLER_OFFSET);
    }
}

}  // namespace

namespace {

// A text screen of more than 25 rows, set up as a user does it: the scan
// lines (12h/30h), the mode, then a ROM font that recalculates the rows.
struct TallScreen {
    const char* name;
    uint8_t scan_lines;  // AL of 12h/30h: 1 = 350, 2 = 400
    uint8_t font;        // AL of the ROM font load with recalculation
    uint8_t rows, char_height;
    uint16_t rom_table;  // the model's ROM table the glyphs come from
};

const TallScreen TALL_SCREENS[] = {
    {"50 lines", 0x02, 0x12, 50, 8, sim::ROM_FONT_8X8},
    {"43 lines", 0x01, 0x12, 43, 8, sim::ROM_FONT_8X8},
    {"28 lines", 0x02, 0x11, 28, 14, sim::ROM_FONT_8X14},
};

void set_up(const TallScreen& s) {
    start();
    pc_request(INT_VIDEO, pc_word(0x12, s.scan_lines), 0x30, 0, 0);
    pc_request(INT_VIDEO, 0x0003, 0, 0, 0);
    pc_request(INT_VIDEO, pc_word(0x11, s.font), 0, 0, 0);
    ASSERT_EQ(sim::text_rows(), s.rows);
    sim::machine().trace.clear();
}

void expect_screen_as_found(const TallScreen& s) {
    EXPECT_EQ(sim::bda8(sim::BDA_VIDEO_MODE), 0x03);
    EXPECT_EQ(sim::bda8(sim::BDA_TEXT_ROWS_MINUS_ONE) + 1, s.rows);
    EXPECT_EQ(sim::bda16(sim::BDA_CHAR_HEIGHT), s.char_height);
    const uint8_t* rom = sim::machine().memory.data() + sim::ROM_SEGMENT * 16u + s.rom_table;
    for (int code : {0x00, 0x41, 0xB3, 0xFF})
        for (int line = 0; line < s.char_height; ++line)
            ASSERT_EQ(sim::machine().fonts[0][code][line], rom[code * s.char_height + line]) << code << "/" << line;
}

// After the picture, with a key or with Ctrl-C, the screen is as the user
// had it: mode 3 with its rows, character height and the ROM font of that
// height in block 0 (a mode set alone would give 25 rows of 8x16 or 8x14).
TEST(TallTextScreen, TheTestPictureGivesItBack) {
    for (const TallScreen& s : TALL_SCREENS) {
        SCOPED_TRACE(s.name);
        set_up(s);
        sim::machine().keyboard = {ENTER, ENTER};
        EXPECT_EQ(run({"/T"}).status, 0);
        expect_screen_as_found(s);

        set_up(s);
        sim::machine().keyboard = {CTRL_C};
        const End end = run({"/T", "/B", "5"});
        EXPECT_TRUE(end.by_break);
        expect_screen_as_found(s);
    }
}

// A tall screen of a user font whose height no ROM font has (10 lines: 40
// rows) cannot be given back: the picture leaves the mode set's own 25
// rows, and loads no ROM font of another height (8x8 would make 50 rows).
TEST(TallTextScreen, AUserFontOfAnotherHeightGetsOnlyTheModeSet) {
    start();
    static uint8_t glyphs[256 * 10] = {};
    Regs r = pc_regs();
    r.ax = 0x1110;  // user font with recalculation
    r.bx = pc_word(10, 0);
    r.cx = 256;
    pc_table_address(r, r.bp, glyphs);
    pc_interrupt(INT_VIDEO, r);
    ASSERT_EQ(sim::text_rows(), 40);
    sim::machine().trace.clear();
    sim::machine().keyboard = {ENTER, ENTER};
    EXPECT_EQ(run({"/T"}).status, 0);
    EXPECT_TRUE(sim::requests(INT_VIDEO, 0x11).empty());
    EXPECT_EQ(sim::text_rows(), 25);
    EXPECT_EQ(sim::bda8(sim::BDA_VIDEO_MODE), 0x03);
}

// A 25-line screen gets only the mode set: no font request after it.
TEST(TallTextScreen, TwentyFiveLinesNeedNoFontLoad) {
    start();
    sim::machine().keyboard = {ENTER, ENTER};
    EXPECT_EQ(run({"/T"}).status, 0);
    EXPECT_TRUE(sim::requests(INT_VIDEO, 0x11).empty());
    EXPECT_EQ(sim::text_rows(), 25);
}

}  // namespace
