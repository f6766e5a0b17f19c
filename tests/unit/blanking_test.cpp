// The key wait and /X on the model: key codes, cursor placement and its
// bounds, the order of the requests, and which keys are used up.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/sim.h"
#include "screen/blanking.h"

namespace {

void fresh(const sim::Config& config = sim::Config{}) {
    sim::reset(config);
    sim::machine().trace.clear();
}

TEST(WaitKey, KeyWordsBecomeKeyCodes) {
    struct Case {
        const char* key;
        uint16_t word;  // scan code << 8 | character
        int16_t code;
    };
    const Case cases[] = {
        {"Enter", 0x1C0D, 13},
        {"Escape", 0x011B, 27},
        {"a", 0x1E61, 97},
        {"u umlaut (above 127)", 0x1681, 129},
        {"character 255", 0x00FF, 255},
        {"grey key prefix E0h", 0x48E0, 224},
        {"F1", 0x3B00, 315},
        {"Alt+A", 0x1E00, 286},
        {"cursor left", 0x4B00, 331},
        {"scan code FFh", 0xFF00, 511},
        {"Ctrl+Break (zero word)", 0x0000, 256},
    };
    for (const Case& c : cases) {
        fresh();
        sim::machine().keyboard = {c.word};
        EXPECT_EQ(wait_key(1, 1), c.code) << c.key;
        EXPECT_TRUE(sim::machine().keyboard.empty()) << c.key;
        std::vector<sim::Request> reads = sim::requests(0x16);
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].in.ah, 0x00);
    }
}

TEST(WaitKey, PlacesTheCursorOnTheActivePageFirst) {
    fresh();
    sim::machine().keyboard = {0x1C0D};
    wait_key(80, 25);
    ASSERT_GE(sim::machine().trace.size(), 2u);
    const sim::Request& place = sim::machine().trace[0];
    EXPECT_EQ(place.vector, 0x10);
    EXPECT_EQ(place.in.ah, 0x02);
    EXPECT_EQ(place.in.bh, 0);
    EXPECT_EQ(place.in.dl, 79);
    EXPECT_EQ(place.in.dh, 24);
    EXPECT_EQ(sim::machine().trace[1].vector, 0x16);
    EXPECT_EQ(sim::cursor_column(), 79);
    EXPECT_EQ(sim::cursor_row(), 24);
}

TEST(WaitKey, PositionOutsideTheScreenIsNotApplied) {
    struct Case {
        int16_t column, row;
        uint8_t columns_in_bda, rows_minus_one_in_bda;
    };
    const Case cases[] = {
        {0, 1, 80, 24}, {1, 0, 80, 24}, {81, 1, 80, 24}, {1, 26, 80, 24}, {-1, -1, 80, 24},
        {41, 1, 40, 24},  // 40-column mode
        {1, 31, 80, 29},  // 30 rows
    };
    for (const Case& c : cases) {
        fresh();
        sim::set_bda16(0x4A, c.columns_in_bda);
        sim::set_bda8(0x84, c.rows_minus_one_in_bda);
        sim::set_cursor(5, 6);
        sim::machine().keyboard = {0x1C0D};
        wait_key(c.column, c.row);
        EXPECT_TRUE(sim::requests(0x10, 0x02).empty()) << c.column << "," << c.row;
        EXPECT_EQ(sim::cursor_column(), 5);
        EXPECT_EQ(sim::cursor_row(), 6);
    }
}

TEST(WaitKey, BoundsComeFromTheBiosDataArea) {
    struct Case {
        int16_t column, row;
        uint8_t columns_in_bda, rows_minus_one_in_bda;
    };
    for (Case c : {Case{40, 25, 40, 24}, Case{80, 30, 80, 29}, Case{132, 50, 132, 49}}) {
        fresh();
        sim::set_bda16(0x4A, c.columns_in_bda);
        sim::set_bda8(0x84, c.rows_minus_one_in_bda);
        sim::machine().keyboard = {0x1C0D};
        wait_key(c.column, c.row);
        EXPECT_EQ(sim::cursor_column(), c.column - 1);
        EXPECT_EQ(sim::cursor_row(), c.row - 1);
    }
}

TEST(WaitKey, WaitsForTheBiosKeyboardNotStandardInput) {
    sim::Config config;
    config.input = sim::Input::FILE;
    config.input_bytes = "xyz";
    fresh(config);
    EXPECT_THROW(wait_key(1, 1), sim::Stalled);
    EXPECT_EQ(sim::machine().input_position, 0u);
    EXPECT_TRUE(sim::requests(0x21).empty());
}

TEST(BlankScreen, RequestsInOrder) {
    fresh();
    sim::set_cursor(12, 7);
    sim::machine().keyboard = {0x3B00};
    blank_screen();
    const std::vector<sim::Request>& t = sim::machine().trace;
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0].in.ah, 0x03);  // read the cursor
    EXPECT_EQ(t[0].in.bh, 0);
    EXPECT_EQ(t[1].in.ax, 0x1201);  // refresh off
    EXPECT_EQ(t[1].in.bl, 0x36);
    EXPECT_EQ(t[2].in.ah, 0x02);  // top-left cell
    EXPECT_EQ(t[2].in.dx, 0x0000);
    EXPECT_EQ(t[3].vector, 0x16);  // the key
    EXPECT_EQ(t[3].in.ah, 0x00);
    EXPECT_EQ(t[4].in.ax, 0x1200);  // refresh on
    EXPECT_EQ(t[4].in.bl, 0x36);
    EXPECT_EQ(t[5].in.ah, 0x02);  // cursor back
    EXPECT_EQ(t[5].in.bh, 0);
    EXPECT_EQ(t[5].in.dl, 12);
    EXPECT_EQ(t[5].in.dh, 7);
    EXPECT_TRUE(sim::machine().refresh_on);
}

TEST(BlankScreen, CursorGoesBackAlsoToTheLastCell) {
    struct Case {
        int column, row;
    };
    for (Case c : {Case{0, 0}, Case{79, 0}, Case{0, 24}, Case{79, 24}, Case{40, 12}}) {
        fresh();
        sim::set_cursor(c.column, c.row);
        sim::machine().keyboard = {0x011B};
        blank_screen();
        EXPECT_EQ(sim::cursor_column(), c.column);
        EXPECT_EQ(sim::cursor_row(), c.row);
    }
}

TEST(BlankScreen, CursorOutsideTheScreenStaysInTheTopLeftCell) {
    struct Case {
        int column, row;
    };
    for (Case c : {Case{80, 3}, Case{3, 25}, Case{200, 200}}) {
        fresh();
        sim::set_cursor(c.column, c.row);
        sim::machine().keyboard = {0x011B};
        blank_screen();
        EXPECT_EQ(sim::cursor_column(), 0);
        EXPECT_EQ(sim::cursor_row(), 0);
    }
}

// With page 1 active, /X reads and puts back page 1's cursor and leaves
// page 0's alone: the cursor the user sees is page 1's.
TEST(BlankScreen, TheCursorOfTheActivePage) {
    fresh();
    sim::set_bda8(sim::BDA_ACTIVE_PAGE, 1);
    sim::set_bda16(sim::BDA_PAGE_START, sim::page_length());
    sim::set_cursor(3, 4);                                            // page 0
    sim::set_bda8(sim::cursor_slot(1), 33);                          // page 1: column 33,
    sim::set_bda8(static_cast<uint16_t>(sim::cursor_slot(1) + 1), 11);  // row 11
    sim::machine().keyboard = {0x1C0D};
    blank_screen();
    for (const sim::Request& q : sim::requests(0x10)) {
        if (q.in.ah == 0x02 || q.in.ah == 0x03) {
            EXPECT_EQ(q.in.bh, 1) << "cursor request on page " << int(q.in.bh);
        }
    }
    EXPECT_EQ(sim::bda8(sim::cursor_slot(1)), 33);
    EXPECT_EQ(sim::bda8(static_cast<uint16_t>(sim::cursor_slot(1) + 1)), 11);
    EXPECT_EQ(sim::cursor_column(), 3);  // page 0 untouched
    EXPECT_EQ(sim::cursor_row(), 4);
    EXPECT_EQ(sim::requests(0x10, 0x02).size(), 2u);  // top-left for the wait, then back
}

TEST(BlankScreen, UsesUpOnlyTheFirstKeyAndPrintsNothing) {
    sim::Config config;
    config.output = sim::Output::FILE;
    fresh(config);
    sim::machine().keyboard = {0x1C0D, 0x1E61};
    EXPECT_EQ(sim::run({"/x"}), 0);
    ASSERT_EQ(sim::machine().keyboard.size(), 1u);
    EXPECT_EQ(sim::machine().keyboard.front(), 0x1E61);
    EXPECT_EQ(sim::machine().output, "");
    EXPECT_TRUE(sim::machine().refresh_on);
}

TEST(BlankScreen, WithNoKeyItWaitsWithTheScreenDark) {
    fresh();
    EXPECT_THROW(blank_screen(), sim::Stalled);
    EXPECT_FALSE(sim::machine().refresh_on);
}

}  // namespace

namespace {

// The model's INT 16h beside the key read: status without taking the key,
// and storing keys until the 15 places of the BIOS buffer are taken.
TEST(ModelKeyboard, StatusAndStore) {
    fresh();
    Regs r = pc_regs();
    r.ah = 0x01;
    pc_interrupt(0x16, r);
    EXPECT_TRUE(r.flags & 0x40);  // ZF: no key

    for (int i = 0; i < 16; ++i) {
        r = pc_regs();
        r.ah = 0x05;
        r.cx = static_cast<uint16_t>(0x1E61 + i);
        pc_interrupt(0x16, r);
        EXPECT_EQ(r.al, i < 15 ? 0 : 1) << i;  // the 16th does not fit
    }
    r = pc_regs();
    r.ah = 0x01;
    pc_interrupt(0x16, r);
    EXPECT_FALSE(r.flags & 0x40);
    EXPECT_EQ(r.ax, 0x1E61);
    EXPECT_EQ(sim::machine().keyboard.size(), 15u);  // status took nothing
    EXPECT_EQ(wait_key(1, 1), 0x61);
    EXPECT_EQ(sim::machine().keyboard.front(), 0x1E62);
}

}  // namespace
