// The entry routine and the console texts on the model: exit statuses,
// the usage bytes on both ways out, the adapter refusal, the direct
// console writer's cursor, attribute, wrapping and scrolling.
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <string>
#include <vector>

#include "cli/direct_console.h"
#include "cli/messages.h"
#include "platform/sim/sim.h"

namespace {

// The usage text as it reaches a file: every LF CR line end becomes CR LF CR.
std::string usage_in_file() {
    const char* lines[] = {
        "\xDD KROMAT 1.00d",
        "\xDD",
        "\xDD Syntax  : KROMAT [/BCDEILRS] ",
        "\xDD",
        "\xDD Optionen: /B n       Rahmenfarbe setzen, n = 0..15",
        "\xDD           /C n       Blinken aus- (n = 0) oder einschalten (n = 1)",
        "\xDD           /D         Paletten\x84nderungen verhindern",
        "\xDD           /E         Paletten\x84nderungen erm\x94glichen",
        "\xDD           /G         Graustufendarstellung",
        "\xDD           /L name    Palette laden",
        "\xDD           /P         neue Print-Screen Routine installieren",
        "\xDD           /R         Originalpalette wiederherstellen",
        "\xDD           /S n:r:b:g einzelne Farbe setzen",
        "\xDD           /T         Testbild anzeigen",
        "\xDD           /X         Bildschirm dunkelschalten",
    };
    std::string s = "\r\n\r";
    for (const char* line : lines) s += std::string(line) + "\r\n\r";
    return s;
}

const std::string INVALID_IN_FILE = ">>> Invalid Option\r\n\r\n\r";
const std::string NEEDS_VGA_IN_FILE = "\r\n\rDieses Programm ben\x94tigt eine VGA Karte!\r\n\r";

sim::Config to_file(sim::Adapter adapter = sim::Adapter::VGA) {
    sim::Config c;
    c.adapter = adapter;
    c.output = sim::Output::FILE;
    return c;
}

struct RunCase {
    const char* name;
    std::vector<std::string> words;
    int status;
    std::string output;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<RunCase> {};

TEST_P(CommandLine, StatusAndBytesInAFile) {
    const RunCase& c = GetParam();
    sim::reset(to_file());
    EXPECT_EQ(sim::run(c.words), c.status);
    EXPECT_EQ(sim::machine().output, c.output);
}

const RunCase RUN_CASES[] = {
    {"NoArguments", {}, 1, usage_in_file()},
    {"QuestionMark", {"/?"}, 1, usage_in_file()},
    {"UnknownLetter", {"/z"}, 1, INVALID_IN_FILE + usage_in_file()},
    {"MissingFileName", {"/L"}, 1, INVALID_IN_FILE + usage_in_file()},
    {"NotAnOption", {"foo", "/D"}, 0, ""},
    {"LoneSwitch", {"/"}, 0, ""},
    {"DisableLoadingLower", {"/d"}, 0, "ok\r\n\r"},
    {"DisableLoadingTwice", {"/D", "/dd"}, 0, "ok\r\n\rok\r\n\rok\r\n\r"},
    {"LaterOptionsAfterInvalidNotRun", {"/D/D"}, 1, "ok\r\n\r" + INVALID_IN_FILE + usage_in_file()},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, ::testing::ValuesIn(RUN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, InvalidOptionStopsBeforeLaterOptions) {
    sim::reset(to_file());
    EXPECT_EQ(sim::run({"/z", "/D"}), 1);
    EXPECT_EQ(sim::requests(INT_VIDEO, 0x12).size(), 0u) << "the /D after the invalid option ran";
}

TEST(AdapterCheck, RefusesEveryAdapterButVgaAndMcga) {
    const struct {
        sim::Adapter adapter;
        bool accepted;
    } adapters[] = {
        {sim::Adapter::VGA, true}, {sim::Adapter::VGA_MONO, true}, {sim::Adapter::MCGA, true},
        {sim::Adapter::EGA, false},
        {sim::Adapter::CGA, false}, {sim::Adapter::MDA, false},
    };
    for (const auto& a : adapters) {
        for (const std::vector<std::string>& words : {std::vector<std::string>{}, std::vector<std::string>{"/D"}}) {
            sim::reset(to_file(a.adapter));
            int status = sim::run(words);
            if (a.accepted) {
                EXPECT_EQ(sim::machine().output, words.empty() ? usage_in_file() : "ok\r\n\r");
                EXPECT_EQ(status, words.empty() ? 1 : 0);
            } else {
                EXPECT_EQ(sim::machine().output, NEEDS_VGA_IN_FILE) << static_cast<int>(a.adapter);
                EXPECT_EQ(status, 1);
            }
        }
    }
}

// ------------------------------------------------------------ the console

TEST(Console, UsageGoesOntoTheScreenInTheAttributeUnderTheCursor) {
    sim::reset();  // console output, fresh mode 3
    sim::set_cursor(5, 3);
    // The cell under the cursor: blinking yellow on blue; the blink bit is dropped.
    pc_poke8(SEG_COLOUR_TEXT, (3 * 80 + 5) * 2 + 1, 0x9E);
    EXPECT_EQ(sim::run({}), 1);
    EXPECT_EQ(sim::machine().output, "");
    // The leading LF CR leaves the rest of the cursor's line empty.
    EXPECT_EQ(sim::screen_line(3), "");
    EXPECT_EQ(sim::screen_line(4), "\xDD KROMAT 1.00d");
    EXPECT_EQ(sim::screen_line(18), "\xDD           /X         Bildschirm dunkelschalten");
    for (int column = 0; column < 50; ++column) EXPECT_EQ(sim::screen_attribute(column, 10), 0x1E) << column;
    EXPECT_EQ(sim::screen_attribute(0, 19), 0x07) << "cells not written keep their attribute";
    EXPECT_EQ(sim::cursor_column(), 0);
    EXPECT_EQ(sim::cursor_row(), 19);
}

TEST(Console, NulDeviceStillShowsTheTextOnScreen) {
    sim::Config c;
    c.output = sim::Output::NUL_DEVICE;
    sim::reset(c);
    EXPECT_EQ(sim::run({"/D"}), 0);
    EXPECT_EQ(sim::screen_line(0), "ok");
    EXPECT_EQ(sim::cursor_column(), 0);
    EXPECT_EQ(sim::cursor_row(), 1);
}

TEST(Console, InvalidOptionMessageKeepsItsPlaceBeforeTheUsage) {
    sim::reset();
    EXPECT_EQ(sim::run({"/z"}), 1);
    // The message goes through DOS (teletype: LF LF CR), then the usage text
    // at the cursor it left.
    EXPECT_EQ(sim::screen_line(0), ">>> Invalid Option");
    EXPECT_EQ(sim::screen_line(1), "");
    EXPECT_EQ(sim::screen_line(2), "");
    EXPECT_EQ(sim::screen_line(3), "\xDD KROMAT 1.00d");
}

TEST(Console, ScrollsAtTheBottomAndKeepsTheCursorOnTheLastLine) {
    sim::reset();
    pc_poke8(SEG_COLOUR_TEXT, 0, 'A');  // top-left cell scrolls away
    pc_poke8(SEG_COLOUR_TEXT, 80 * 2, 'B');
    sim::set_cursor(0, 24);
    EXPECT_EQ(sim::run({"/D", "/D"}), 0);
    // "ok" on row 24, LF scrolls, CR; "ok" on the new row 24, LF scrolls again.
    EXPECT_EQ(sim::screen_line(22), "ok");
    EXPECT_EQ(sim::screen_line(23), "ok");
    EXPECT_EQ(sim::screen_line(24), "");
    EXPECT_EQ(sim::screen_line(0), "");
    EXPECT_EQ(sim::screen_char(0, 0), ' ') << "row 1 moved up twice, row 0 gone";
    EXPECT_EQ(sim::cursor_row(), 24);
    // Each scroll asks for the screen exactly, one line: rows 0..24, columns
    // 0..79 (a BIOS need not clamp a window past the last column).
    const std::vector<sim::Request> scrolls = sim::requests(INT_VIDEO, 0x06);
    ASSERT_EQ(scrolls.size(), 2u);
    for (const sim::Request& q : scrolls) {
        EXPECT_EQ(q.in.al, 1);
        EXPECT_EQ(q.in.cx, 0x0000);
        EXPECT_EQ(q.in.dx, 0x184F);
    }
}

// The refusal must stay readable where the BIOS keeps no rows field (CGA,
// MDA: 40:84h reads 0) and where the text lives at B000h (mode 7).
TEST(Console, RefusalOnCgaAndMdaStaysOnTheScreen) {
    for (sim::Adapter adapter : {sim::Adapter::CGA, sim::Adapter::MDA}) {
        SCOPED_TRACE(adapter == sim::Adapter::CGA ? "CGA" : "MDA");
        sim::Config config;
        config.adapter = adapter;
        sim::reset(config);
        ASSERT_EQ(sim::bda8(0x84), 0);
        sim::set_cursor(0, 5);
        EXPECT_EQ(sim::run({"/G"}), 1);
        EXPECT_EQ(sim::screen_line(6), "Dieses Programm ben\x94tigt eine VGA Karte!");
        EXPECT_EQ(sim::cursor_row(), 7);
        EXPECT_EQ(sim::cursor_column(), 0);
    }
    // On the MDA the text went to B000h, not into the colour buffer.
    sim::Config mda;
    mda.adapter = sim::Adapter::MDA;
    sim::reset(mda);
    sim::run({});
    EXPECT_EQ(pc_peek8(0xB000, 80 * 2), 'D');
    EXPECT_EQ(pc_peek8(0xB800, 80 * 2), 0);
}

// A cursor below the last row (or right of the last column) writes on the
// last row: nothing lands behind the page.
TEST(Console, CursorOffTheScreenWritesOnTheLastRow) {
    sim::reset();
    for (uint16_t at = 4000; at < 4400; ++at) pc_poke8(0xB800, at, 0x5A);
    sim::set_cursor(90, 40);
    EXPECT_EQ(sim::run({"/D"}), 0);
    // "o" on the last cell of row 24, "k" wraps and scrolls, LF scrolls again.
    EXPECT_EQ(sim::screen_char(79, 22), 'o');
    EXPECT_EQ(sim::screen_char(0, 23), 'k');
    EXPECT_EQ(sim::cursor_row(), 24);
    for (uint16_t at = 4000; at < 4400; ++at) ASSERT_EQ(pc_peek8(0xB800, at), 0x5A) << at;
}

// Where "ok" LF CR of /D lands at the edges of the screen: the rows come
// from 40:84h, or are 25 where it reads 0 (CGA, MDA); mode 7 writes at
// B000h; a cursor at or past the last column or row writes on the last
// one. The attribute is the one the BIOS reads under the cursor at start,
// blink cleared.
TEST(Console, EdgesOfTheScreen) {
    struct Cell {
        int column, row;
        char c;
    };
    const struct Case {
        const char* name;
        sim::Adapter adapter;
        int column, row;         // the cursor before
        std::vector<Cell> text;  // afterwards
        int cursor_column, cursor_row;
    } cases[] = {
        {"CGA, last row: scrolls at row 24", sim::Adapter::CGA, 0, 24, {{0, 23, 'o'}, {1, 23, 'k'}}, 0, 24},
        {"CGA, row 23", sim::Adapter::CGA, 5, 23, {{5, 23, 'o'}, {6, 23, 'k'}}, 0, 24},
        {"MDA, last row: k wraps and scrolls once more", sim::Adapter::MDA, 78, 24, {{78, 22, 'o'}, {79, 22, 'k'}}, 0, 24},
        {"column 80 is the last column", sim::Adapter::VGA, 80, 3, {{79, 3, 'o'}, {0, 4, 'k'}}, 0, 5},
        {"MDA, cursor off the screen", sim::Adapter::MDA, 85, 30, {{79, 22, 'o'}, {0, 23, 'k'}}, 0, 24},
    };
    constexpr uint8_t UNDER_THE_CURSOR = 0x8F;  // blinking white: written as 0Fh
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Config config;
        config.adapter = c.adapter;
        sim::reset(config);
        const bool mono = c.adapter == sim::Adapter::MDA;
        const uint16_t segment = mono ? 0xB000 : 0xB800;
        const int columns = 80;
        const int cell = c.row * columns + c.column;  // where the BIOS reads, even off the screen
        pc_poke8(segment, static_cast<uint16_t>(cell * 2 + 1), UNDER_THE_CURSOR);
        sim::set_cursor(c.column, c.row);
        console_start();
        console_write(OK_MESSAGE);
        for (const Cell& t : c.text) {
            const uint16_t at = static_cast<uint16_t>((t.row * columns + t.column) * 2);
            EXPECT_EQ(pc_peek8(segment, at), t.c) << t.column << "," << t.row;
            EXPECT_EQ(pc_peek8(segment, static_cast<uint16_t>(at + 1)), 0x0F) << t.column << "," << t.row;
        }
        EXPECT_EQ(sim::cursor_column(), c.cursor_column);
        EXPECT_EQ(sim::cursor_row(), c.cursor_row);
        if (mono) {
            EXPECT_EQ(pc_peek8(0xB800, 0), 0) << "nothing in the colour buffer";
        }
    }
}

// The active page (40:62h) starts at the offset in 40:4Eh; its own cursor
// and attribute count, page 0 stays as it was.
TEST(Console, WritesOnTheActivePage) {
    sim::reset();
    sim::set_bda8(0x62, 1);
    sim::set_bda16(0x4E, 0x1000);
    sim::set_bda8(0x52, 3);  // cursor of page 1: column 3, row 2
    sim::set_bda8(0x53, 2);
    pc_poke8(0xB800, 0x1000 + (2 * 80 + 3) * 2 + 1, 0x2E);
    EXPECT_EQ(sim::run({"/D"}), 0);
    const uint16_t cell = 0x1000 + (2 * 80 + 3) * 2;
    EXPECT_EQ(pc_peek8(0xB800, cell), 'o');
    EXPECT_EQ(pc_peek8(0xB800, cell + 1), 0x2E);
    EXPECT_EQ(pc_peek8(0xB800, cell + 2), 'k');
    EXPECT_EQ(sim::bda8(0x52), 0);
    EXPECT_EQ(sim::bda8(0x53), 3);
    for (int row = 0; row < 25; ++row) EXPECT_EQ(sim::screen_line(row), "") << row;
}

// The line scrolled in at the bottom takes the message attribute.
TEST(Console, ScrolledInLineHasTheMessageAttribute) {
    sim::reset();
    for (int column = 0; column < 80; ++column) pc_poke8(0xB800, (24 * 80 + column) * 2 + 1, 0x4F);
    pc_poke8(0xB800, (24 * 80) * 2 + 1, 0x9E);  // under the cursor: blinking yellow on blue
    sim::set_cursor(0, 24);
    EXPECT_EQ(sim::run({"/D"}), 0);
    EXPECT_EQ(sim::screen_line(23), "ok");
    for (int column = 0; column < 80; ++column) EXPECT_EQ(sim::screen_attribute(column, 24), 0x1E) << column;
}

// In a graphics mode the text buffer is not the screen: the BIOS teletype
// writes, and B800h stays as it was.
TEST(Console, GraphicsModeWritesThroughTheTeletype) {
    sim::reset();
    pc_request(INT_VIDEO, 0x0012, 0, 0, 0);
    std::vector<uint8_t> before;
    for (uint16_t at = 0; at < 8000; ++at) before.push_back(pc_peek8(0xB800, at));
    sim::machine().trace.clear();
    EXPECT_EQ(sim::run({"/D"}), 0);
    std::string written;
    for (const sim::Request& q : sim::requests(INT_VIDEO, 0x0E)) {
        written += static_cast<char>(q.in.al);
        EXPECT_EQ(q.in.bx, 0x0007) << "page 0, light grey";
    }
    EXPECT_EQ(written, "ok\n\r");
    for (uint16_t at = 0; at < 8000; ++at) ASSERT_EQ(pc_peek8(0xB800, at), before[at]) << at;
}

void console_text(const char* text) {
    sim::reset();
    console_start();
    console_write(text);
}

TEST(Console, WrapsBackspacesAndRings) {
    sim::reset();
    sim::set_cursor(78, 2);
    console_start();
    console_write("abc");
    EXPECT_EQ(sim::screen_char(78, 2), 'a');
    EXPECT_EQ(sim::screen_char(79, 2), 'b');
    EXPECT_EQ(sim::screen_char(0, 3), 'c');
    EXPECT_EQ(sim::cursor_column(), 1);
    EXPECT_EQ(sim::cursor_row(), 3);

    console_text("\bx\by\a\az");
    EXPECT_EQ(sim::screen_line(0), "yz") << "BS at the left edge stays; y over x; bells move nothing";
    EXPECT_EQ(sim::machine().bells, 2);
    EXPECT_EQ(sim::cursor_column(), 2);
}

TEST(ErrorReport, EndsWithStatusOneAndTheCursorBehindTheMessage) {
    const struct {
        ErrorKind kind;
        std::string text;
    } kinds[] = {
        {COLOUR_NUMBER, "FEHLER: Farbnummer mu\xE1 im Bereich 0..255 liegen!"},
        {COLOUR_VALUE, "FEHLER: Farbwert mu\xE1 im Bereich 0..63 liegen!"},
        {FILE_NOT_FOUND, "FEHLER: Datei nicht gefunden!"},
    };
    for (const auto& k : kinds) {
        sim::reset();
        sim::set_cursor(2, 7);
        messages_start();
        try {
            report_error(k.kind);
            FAIL() << "report_error returned";
        } catch (const sim::ProgramEnd& end) {
            EXPECT_EQ(end.status, 1);
        }
        EXPECT_EQ(sim::screen_line(7), "  " + k.text);
        EXPECT_EQ(sim::cursor_column(), static_cast<int>(2 + k.text.size()));
        EXPECT_EQ(sim::cursor_row(), 7);

        sim::reset(to_file());
        messages_start();
        EXPECT_THROW(report_error(k.kind), sim::ProgramEnd);
        EXPECT_EQ(sim::machine().output, k.text) << "no line end after a report";
    }
}

// ----------------------------------------------------------- formatting

std::string formatted(int capacity, const char* format, ...) {
    std::vector<char> buffer(static_cast<size_t>(capacity) + 8, '#');
    va_list values;
    va_start(values, format);
    format_message(buffer.data(), capacity, format, values);
    va_end(values);
    EXPECT_EQ(buffer[static_cast<size_t>(capacity)], '#') << "wrote past the buffer";
    return std::string(buffer.data());
}

TEST(Formatting, ConversionsAndTheBufferLimit) {
    EXPECT_EQ(formatted(MESSAGE_BUFFER_SIZE, "100%% ok"), "100% ok");
    // The whole int range: eleven characters at the most.
    EXPECT_EQ(formatted(MESSAGE_BUFFER_SIZE, "%d %d %d %d", INT_MIN, INT_MAX, 10000000, -1000000),
              "-2147483648 2147483647 10000000 -1000000");
    EXPECT_EQ(formatted(MESSAGE_BUFFER_SIZE, "%d|%d|%d|%c|%s|%q", -32768, 0, 255, 'Q', "txt"), "-32768|0|255|Q|txt|q");
    EXPECT_EQ(formatted(MESSAGE_BUFFER_SIZE, "%d %d %d %d", -1, 1, -9, 10), "-1 1 -9 10");
    EXPECT_EQ(formatted(MESSAGE_BUFFER_SIZE, "trailing %"), "trailing %");
    std::string long_text(300, 'x');
    EXPECT_EQ(formatted(MESSAGE_BUFFER_SIZE, long_text.c_str()), std::string(161, 'x'));
    EXPECT_EQ(formatted(4, "%s", "abcdef"), "abc");
}

TEST(Formatting, LongMessageOnTheConsoleIsCut) {
    sim::reset(to_file());
    messages_start();
    std::string long_text(200, 'y');
    show_message(long_text.c_str());
    EXPECT_THROW(end_program(0), sim::ProgramEnd);
    EXPECT_EQ(sim::machine().output, std::string(161, 'y'));
}

}  // namespace
