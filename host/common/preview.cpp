#include "host/common/preview.h"

#include <stdexcept>

#include "platform/pc.h"
#include "platform/sim/sim.h"
#include "host/common/cp437.h"
#include "host/palette/palette.h"

namespace preview {

namespace {

constexpr int COLUMNS = 80;
constexpr int ROWS = 25;
constexpr uint8_t MODE_COLOUR_TEXT = 0x03;

constexpr int TITLE_ROW = 0;
constexpr uint8_t TITLE_ATTRIBUTE = 0x70;  // black on light grey
constexpr int CHART_TOP = 1;
constexpr int CHART_CELL_WIDTH = 4;  // " 1F ": the attribute in its own colours
constexpr int NAME_SWATCH_COLUMN = 65;
constexpr int NAME_COLUMN = 67;
constexpr uint8_t FULL_BLOCK = 0xDB;
constexpr uint8_t TEXT_ATTRIBUTE = 0x07;
constexpr uint8_t BRIGHT_TEXT_ATTRIBUTE = 0x0F;
constexpr int BOX_TOP = 18;
constexpr int BOX_BOTTOM = 21;
constexpr int MESSAGE_ROW = 23;  // where KROMAT's own output goes

constexpr const char* SAMPLE_TEXT = "Falsches Üben von Xylophonmusik quält jeden größeren Zwerg. ÄÖÜ äöü ß 25°C ±½";
constexpr const char* SAMPLE_SIGNS = "┌─┬─┐ ╔═╦═╗ ░▒▓█ ▄▀▌▐  ☺☻♥♦♣♠ ♪♫ ←↑→↓ ∙·√ ≈≡ αΓπΣσµ ¿¡ «»";

void put(int column, int row, uint8_t c, uint8_t attribute) {
    const auto offset = static_cast<uint16_t>((row * COLUMNS + column) * 2);
    pc_poke8(SEG_COLOUR_TEXT, offset, c);
    pc_poke8(SEG_COLOUR_TEXT, static_cast<uint16_t>(offset + 1), attribute);
}

// Code page 437 text from UTF-8, cut at the right edge.
void write(int column, int row, const std::string& utf8, uint8_t attribute) {
    for (char c : cp437::from_utf8(utf8)) {
        if (column >= COLUMNS) return;
        put(column++, row, static_cast<uint8_t>(c), attribute);
    }
}

void draw_title(const std::string& title) {
    for (int column = 0; column < COLUMNS; ++column) put(column, TITLE_ROW, ' ', TITLE_ATTRIBUTE);
    write(1, TITLE_ROW, title, TITLE_ATTRIBUTE);
}

// Row b shows background b, column f foreground f: each cell its attribute
// in hex, in that attribute.
void draw_chart() {
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (int background = 0; background < 16; ++background) {
        for (int foreground = 0; foreground < 16; ++foreground) {
            const auto attribute = static_cast<uint8_t>(background << 4 | foreground);
            const int column = foreground * CHART_CELL_WIDTH;
            const uint8_t text[CHART_CELL_WIDTH] = {' ', static_cast<uint8_t>(HEX[background]),
                                                    static_cast<uint8_t>(HEX[foreground]), ' '};
            for (int i = 0; i < CHART_CELL_WIDTH; ++i) put(column + i, CHART_TOP + background, text[i], attribute);
        }
    }
}

void draw_names() {
    for (int colour = 0; colour < palette::COLOURS; ++colour) {
        put(NAME_SWATCH_COLUMN, CHART_TOP + colour, FULL_BLOCK, static_cast<uint8_t>(colour));
        write(NAME_COLUMN, CHART_TOP + colour, palette::PC_COLOUR_NAMES[colour], TEXT_ATTRIBUTE);
    }
}

void draw_sample_box() {
    write(0, BOX_TOP, "╔", TEXT_ATTRIBUTE);
    for (int column = 1; column < COLUMNS - 1; ++column) {
        write(column, BOX_TOP, "═", TEXT_ATTRIBUTE);
        write(column, BOX_BOTTOM, "═", TEXT_ATTRIBUTE);
    }
    write(COLUMNS - 1, BOX_TOP, "╗", TEXT_ATTRIBUTE);
    write(0, BOX_BOTTOM, "╚", TEXT_ATTRIBUTE);
    write(COLUMNS - 1, BOX_BOTTOM, "╝", TEXT_ATTRIBUTE);
    for (int row = BOX_TOP + 1; row < BOX_BOTTOM; ++row) {
        write(0, row, "║", TEXT_ATTRIBUTE);
        write(COLUMNS - 1, row, "║", TEXT_ATTRIBUTE);
    }
    write(2, BOX_TOP + 1, SAMPLE_TEXT, BRIGHT_TEXT_ATTRIBUTE);
    write(2, BOX_TOP + 2, SAMPLE_SIGNS, TEXT_ATTRIBUTE);
}

}  // namespace

void draw_screen(const std::string& title) {
    if (sim::bda8(BDA_VIDEO_MODE) != MODE_COLOUR_TEXT || sim::bda16(BDA_TEXT_COLUMNS) != COLUMNS ||
        sim::bda8(BDA_TEXT_ROWS_MINUS_ONE) != ROWS - 1)
        throw std::runtime_error("the preview needs the 80x25 colour text mode (a VGA or MCGA)");
    draw_title(title);
    draw_chart();
    draw_names();
    draw_sample_box();
    sim::set_cursor(0, MESSAGE_ROW);
}

std::string title_for(const std::vector<std::string>& words) {
    std::string title = "KROMAT";
    for (const std::string& word : words) title += " " + word;
    return title;
}

}  // namespace preview
