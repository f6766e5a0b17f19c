// The preview, run as a user runs it: kromat-sim --preview and
// kromat-palette show --png. Pixels sampled from the PNG (read back with
// libpng) must show the chart's cells through the DAC as the command line
// left it, and glyphs of the ROM font in the foreground colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/rom_font.h"
#include "tests/palette/test_support.h"
#include "state/state_dump.h"

namespace {

using test::Bytes;

constexpr int BORDER = 16;
constexpr int CELL_WIDTH = 9;
constexpr int CELL_HEIGHT = 16;
constexpr int COLUMNS = 80;
constexpr int ROWS = 25;

struct Cell {
    int column;
    int row;
};

// The cells of the dump's text screen that hold `c` in `attribute`.
std::vector<Cell> cells_with(const Bytes& dump, uint8_t c, uint8_t attribute) {
    std::vector<Cell> found;
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            const size_t at = STATE_SCREEN_OFFSET + static_cast<size_t>(row * COLUMNS + column) * 2;
            if (dump[at] == c && dump[at + 1] == attribute) found.push_back({column, row});
        }
    }
    return found;
}

Bytes pixel_of(const test::Picture& p, const Cell& cell, int x, int y) {
    return p.pixel(BORDER + cell.column * CELL_WIDTH + x, BORDER + cell.row * CELL_HEIGHT + y);
}

// Every pixel of a blank cell in `background`.
void expect_blank_cell(const test::Picture& p, const Cell& cell, const Bytes& background) {
    for (int y = 0; y < CELL_HEIGHT; ++y)
        for (int x = 0; x < CELL_WIDTH; ++x) ASSERT_EQ(pixel_of(p, cell, x, y), background) << x << "," << y;
}

// Every pixel of a letter's cell: the ROM glyph's dots in `foreground`, the
// rest (and the ninth column) in `background`.
void expect_glyph_cell(const test::Picture& p, const Cell& cell, uint8_t c, const Bytes& foreground,
                       const Bytes& background) {
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        const uint8_t bits = sim::ROM_FONT_8X16_GLYPHS[c * CELL_HEIGHT + y];
        for (int x = 0; x < CELL_WIDTH; ++x) {
            const bool on = x < 8 && ((bits >> (7 - x)) & 1) != 0;
            ASSERT_EQ(pixel_of(p, cell, x, y), on ? foreground : background) << x << "," << y;
        }
    }
}

// A 6-bit DAC component as the picture shows it.
uint8_t eight(int v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }

struct Preview {
    test::Run run;
    Bytes dump;
    test::Picture picture;
};

Preview preview(const test::Scratch& scratch, const std::vector<std::string>& kromat_args) {
    std::vector<std::string> args = {"--preview", "--dump", "state.bin", "--png", "preview.png", "--"};
    args.insert(args.end(), kromat_args.begin(), kromat_args.end());
    Preview p;
    p.run = test::run(KROMAT_SIM, args, scratch);
    p.dump = test::read_bytes(scratch.file("state.bin"));
    p.picture = test::read_png(scratch.file("preview.png"));
    return p;
}

const Bytes RED = {255, 0, 0};
const Bytes DEFAULT_RED = {170, 0, 0};    // DAC 4: 42, 0, 0
const Bytes WHITE = {255, 255, 255};      // DAC 63: 63, 63, 63
const Bytes YELLOW = {255, 255, 85};      // DAC 62: 63, 63, 21
const Bytes LIGHT_BLUE = {85, 85, 255};   // DAC 57: 21, 21, 63

}  // namespace

// After /S 1:63:0:0 every chart cell of background 1 is pure red, its
// letters white; /B 4 draws the border in DAC 4.
TEST(Preview, ChartShowsTheDacAfterTheCommandLine) {
    test::Scratch scratch;
    const Preview p = preview(scratch, {"/S", "1:63:0:0", "/B", "4"});
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    ASSERT_EQ(p.picture.width, COLUMNS * CELL_WIDTH + 2 * BORDER);
    ASSERT_EQ(p.picture.height, ROWS * CELL_HEIGHT + 2 * BORDER);
    ASSERT_GE(p.dump.size(), STATE_BASE_SIZE);
    EXPECT_EQ(p.dump[STATE_FLAGS_OFFSET] & STATE_FLAG_FONT, STATE_FLAG_FONT);
    EXPECT_EQ(Bytes(p.dump.begin() + STATE_FONT_OFFSET, p.dump.begin() + STATE_FONT_OFFSET + STATE_FONT_SIZE),
              Bytes(sim::ROM_FONT_8X16_GLYPHS, sim::ROM_FONT_8X16_GLYPHS + STATE_FONT_SIZE));

    EXPECT_EQ(p.picture.pixel(0, 0), DEFAULT_RED);
    EXPECT_EQ(p.picture.pixel(p.picture.width - 1, p.picture.height - 1), DEFAULT_RED);

    int background_cells = 0;
    for (int foreground = 0; foreground < 16; ++foreground) {
        for (const Cell& cell : cells_with(p.dump, ' ', static_cast<uint8_t>(0x10 | foreground))) {
            expect_blank_cell(p.picture, cell, RED);
            ++background_cells;
        }
    }
    EXPECT_GE(background_cells, 32);  // two blanks in each of the 16 cells of row 1Xh

    const std::vector<Cell> letters = cells_with(p.dump, 'F', 0x1F);
    ASSERT_FALSE(letters.empty());
    expect_glyph_cell(p.picture, letters[0], 'F', WHITE, RED);
    const std::vector<Cell> yellow = cells_with(p.dump, 'E', 0x4E);
    ASSERT_FALSE(yellow.empty());
    expect_glyph_cell(p.picture, yellow[0], 'E', YELLOW, DEFAULT_RED);
}

// Attribute bit 7: with blinking on the background is colour 0..7 (so 9Xh
// shows colour 1, red here), after /C 0 the bright one (light blue).
TEST(Preview, BitSevenFollowsTheBlinkSwitch) {
    for (const bool blink : {true, false}) {
        SCOPED_TRACE(blink ? "blinking" : "bright backgrounds");
        test::Scratch scratch;
        std::vector<std::string> args = {"/S", "1:63:0:0"};
        if (!blink) args.insert(args.end(), {"/C", "0"});
        const Preview p = preview(scratch, args);
        ASSERT_EQ(p.run.status, 0) << p.run.err;
        const std::vector<Cell> cells = cells_with(p.dump, ' ', 0x9F);
        ASSERT_FALSE(cells.empty());
        expect_blank_cell(p.picture, cells[0], blink ? RED : LIGHT_BLUE);
    }
}

// The text KROMAT writes lands under the chart, readable, and leaves the
// chart whole: an error report after the preview.
TEST(Preview, KromatsOwnTextAppearsBelowTheChart) {
    test::Scratch scratch;
    const Preview p = preview(scratch, {"/L", "MISSING.PAL"});
    EXPECT_EQ(p.run.status, 1);
    EXPECT_NE(p.run.out.find("Datei nicht gefunden"), std::string::npos) << p.run.out;
    const std::vector<Cell> box_corner = cells_with(p.dump, 0xBC, 0x07);  // ╝, the lowest line of the preview
    ASSERT_EQ(box_corner.size(), 1u);
    const std::vector<Cell> message = cells_with(p.dump, 'H', 0x07);  // "FEHLER: ..."
    ASSERT_FALSE(message.empty());
    for (const Cell& cell : message) EXPECT_GT(cell.row, box_corner[0].row);
    EXPECT_EQ(cells_with(p.dump, 'K', 0x70).size(), 1u);  // the title "KROMAT ..." still heads the screen
    EXPECT_FALSE(cells_with(p.dump, ' ', 0xF0).empty());  // and the chart's last row is there
}

// kromat-palette show draws the same preview for a scheme: KROMAT /L on it
// with bright backgrounds, so row b of the chart shows colour b of the file.
TEST(Preview, PaletteShowDrawsTheSchemesColours) {
    // Campbell as 6-bit components in PC order (worked out by hand from the
    // scheme's 8-bit values, see palette_formats_test.cpp).
    const int campbell[16][3] = {
        {3, 3, 3},    {0, 14, 54}, {5, 40, 3},  {14, 37, 55}, {49, 4, 8},  {34, 6, 38},  {48, 39, 0}, {50, 50, 50},
        {29, 29, 29}, {15, 30, 63}, {5, 49, 3}, {24, 53, 53}, {57, 18, 21}, {44, 0, 39}, {62, 60, 41}, {60, 60, 60},
    };
    test::Scratch scratch;
    const test::Run show = test::run(
        KROMAT_PALETTE, {"show", std::string(SCHEMES_DIR) + "/campbell.json", "--png", "show.png"}, scratch);
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find(" 4  Red                   49   4   8   #c61020"), std::string::npos) << show.out;
    const test::Picture picture = test::read_png(scratch.file("show.png"));

    // Where the chart's cells are: the same preview drawn by kromat-sim.
    const Preview layout = preview(scratch, {"/C", "0"});
    ASSERT_EQ(layout.run.status, 0);
    for (int background = 0; background < 16; ++background) {
        SCOPED_TRACE(background);
        const std::vector<Cell> cells = cells_with(layout.dump, ' ', static_cast<uint8_t>(background << 4 | 0x0F));
        ASSERT_FALSE(cells.empty());
        const int* c = campbell[background];
        expect_blank_cell(picture, cells[0], Bytes{eight(c[0]), eight(c[1]), eight(c[2])});
    }
    const Bytes border = picture.pixel(0, 0);
    EXPECT_EQ(border, (Bytes{eight(3), eight(3), eight(3)}));  // overscan 0: the scheme's black
}
