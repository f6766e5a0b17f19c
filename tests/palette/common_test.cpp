// What the host programs share (host/common): reading a whole file, the PNG
// writer, and the preview screen's layout, drawn on the model.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/common/file_io.h"
#include "host/common/png_write.h"
#include "host/common/preview.h"
#include "platform/pc.h"
#include "platform/sim/sim.h"

namespace {

TEST(FileIo, AFolderIsNoFile) {
    std::string bytes, why;
    EXPECT_FALSE(read_whole_file(std::filesystem::temp_directory_path().string(), bytes, why));
    EXPECT_NE(why.find("folder"), std::string::npos) << why;
    EXPECT_FALSE(read_whole_file("/no/such/folder/file", bytes, why));
    EXPECT_NE(why.find("cannot open"), std::string::npos) << why;
}

state::Image small_image() {
    state::Image image;
    image.width = 2;
    image.height = 1;
    image.rgb = {255, 0, 0, 0, 0, 255};
    return image;
}

// A PNG file ends with its IEND chunk: length 0, the type, its CRC.
TEST(PngWrite, TheBytesEndWithTheEndChunk) {
    const std::string png = state::png_bytes(small_image());
    const std::string iend("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    ASSERT_GE(png.size(), 8 + iend.size());
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    EXPECT_EQ(png.substr(png.size() - iend.size()), iend);
}

TEST(PngWrite, AFileThatCannotBeWrittenIsReported) {
    EXPECT_NE(state::write_png("/no/such/folder/picture.png", small_image()), "");
}

uint8_t cell_char(int column, int row) { return pc_peek8(SEG_COLOUR_TEXT, static_cast<uint16_t>((row * 80 + column) * 2)); }
uint8_t cell_attribute(int column, int row) {
    return pc_peek8(SEG_COLOUR_TEXT, static_cast<uint16_t>((row * 80 + column) * 2 + 1));
}

// The title names the command line word by word.
TEST(PreviewLayout, TheTitleIsTheCommandLine) {
    EXPECT_EQ(preview::title_for({"/S", "1:2:3:4", "/B", "5"}), "KROMAT /S 1:2:3:4 /B 5");
    EXPECT_EQ(preview::title_for({}), "KROMAT");
}

// Row b of the chart shows background b, column f foreground f: the cell
// reads " bf " in attribute bf; the box spans the whole width; KROMAT's own
// output starts on the row after the blank one below the box.
TEST(PreviewLayout, ChartBoxAndCursor) {
    sim::reset();
    preview::draw_screen("KROMAT");
    for (int background : {0, 1, 7, 15}) {
        for (int foreground : {0, 4, 14, 15}) {
            SCOPED_TRACE(background * 16 + foreground);
            const int column = foreground * 4;
            const int row = 1 + background;
            EXPECT_EQ(cell_char(column + 1, row), "0123456789ABCDEF"[background]);
            EXPECT_EQ(cell_char(column + 2, row), "0123456789ABCDEF"[foreground]);
            EXPECT_EQ(cell_attribute(column + 1, row), background << 4 | foreground);
        }
    }
    const int box_top = 18, box_bottom = 21;
    EXPECT_EQ(cell_char(0, box_top), 0xC9);   // ╔
    EXPECT_EQ(cell_char(79, box_top), 0xBB);  // ╗
    for (int column = 1; column < 79; ++column) {
        EXPECT_EQ(cell_char(column, box_top), 0xCD) << column;  // ═
        EXPECT_EQ(cell_char(column, box_bottom), 0xCD) << column;
    }
    for (int column = 0; column < 80; ++column) EXPECT_EQ(cell_char(column, box_bottom + 1), ' ') << column;
    EXPECT_EQ(sim::cursor_row(), box_bottom + 2);
    EXPECT_EQ(sim::cursor_column(), 0);
}

}  // namespace
