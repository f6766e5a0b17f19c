// The graphics layer on the model: mode switching and the exact pixels of
// lines, rectangles and bars; circles and sectors by their geometry; the
// one-pass wheel against the slices drawn one by one; and every operation
// with arguments at the ends of the 16-bit range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/sim/sim.h"
#include "screen/graphics.h"

namespace {

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

int pixel(int x, int y) { return sim::machine().framebuffer[static_cast<size_t>(y * 640 + x)]; }

PixelSet lit_pixels() {
    PixelSet lit;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (pixel(x, y) != 0) lit.insert({x, y});
    return lit;
}

// A fresh VGA model already in mode 12h, as initgraph leaves it.
void open_graphics(const sim::Config& config = sim::Config{}) {
    sim::reset(config);
    int16_t driver = 9;
    int16_t mode = 2;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(driver, 9);
    sim::machine().trace.clear();
}

std::vector<sim::Request> video_requests() { return sim::requests(0x10); }

// ---------------------------------------------------------------- modes

TEST(GraphicsMode, InitgraphRemembersTheModeAndClosegraphPutsItBack) {
    sim::reset();
    sim::set_video_mode(0x01);  // 40-column text before the picture
    sim::machine().trace.clear();
    int16_t driver = 9;
    int16_t mode = 2;
    initgraph(&driver, &mode, "c:/prg/tc/bgi");
    EXPECT_EQ(driver, 9);
    EXPECT_EQ(sim::bda8(0x49), 0x12);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    std::vector<sim::Request> r = video_requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].in.ah, 0x0F);
    EXPECT_EQ(r[1].in.ax, 0x0012);
    EXPECT_EQ(r[2].in.ah, 0x0F);

    sim::machine().trace.clear();
    closegraph();
    r = video_requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].in.ax, 0x0001);
    EXPECT_EQ(sim::bda8(0x49), 0x01);

    // A second closegraph has nothing left to undo.
    sim::machine().trace.clear();
    closegraph();
    EXPECT_TRUE(video_requests().empty());
}

TEST(GraphicsMode, InitgraphStartsWithWhiteLinesAndWhiteFill) {
    open_graphics();
    line(10, 10, 12, 10);
    bar(20, 20, 21, 20);
    EXPECT_EQ(pixel(11, 10), 15);
    EXPECT_EQ(pixel(21, 20), 15);
}

TEST(GraphicsMode, RefusedModeLeavesTheTextScreenAlone) {
    sim::Config config;
    config.mode_12h = false;
    sim::reset(config);
    sim::teletype('A');
    sim::machine().trace.clear();
    int16_t driver = 9;
    int16_t mode = 2;
    initgraph(&driver, &mode, "");
    EXPECT_LT(driver, 0);
    EXPECT_EQ(sim::bda8(0x49), 0x03);
    EXPECT_EQ(sim::screen_char(0, 0), 'A');  // no second mode set that would clear it
    EXPECT_EQ(sim::requests(0x10, 0x00).size(), 1u);

    sim::machine().trace.clear();
    closegraph();  // never opened: no mode set
    EXPECT_TRUE(video_requests().empty());
}

TEST(GraphicsMode, InitgraphRefusesOtherDriversAndModesWithoutARequest) {
    struct Case {
        int16_t driver, mode;
    };
    for (Case c : {Case{1, 2}, Case{2, 5}, Case{9, 0}, Case{9, 1}, Case{3, 2}}) {
        SCOPED_TRACE(c.driver * 100 + c.mode);
        sim::reset();
        int16_t driver = c.driver;
        int16_t mode = c.mode;
        initgraph(&driver, &mode, "");
        EXPECT_LT(driver, 0);
        EXPECT_TRUE(video_requests().empty());
        EXPECT_EQ(sim::bda8(0x49), 0x03);
    }
}

// The driver is built in: /T never fails to start it, whatever the
// adapter, so its message never appears and the options after /T run.
TEST(GraphicsMode, TheBuiltInDriverNeverFailsToStart) {
    for (sim::Adapter adapter : {sim::Adapter::VGA, sim::Adapter::VGA_MONO, sim::Adapter::MCGA}) {
        sim::Config config;
        config.adapter = adapter;
        config.output = sim::Output::FILE;
        sim::reset(config);
        sim::machine().keyboard = {0x1C0D, 0x1C0D};
        // Text colour 1 is DAC register 1 on both adapters.
        EXPECT_EQ(sim::run({"/T", "/S", "1:7:7:7"}), 0);
        EXPECT_EQ(sim::machine().output, "");
        EXPECT_EQ(sim::machine().dac[1][1], 7);
    }
}

// ---------------------------------------------------------------- exact shapes

struct LineCase {
    const char* name;
    int16_t x0, y0, x1, y1;
    PixelSet expected;
};

TEST(GraphicsShapes, LinesHitExactlyTheirPixelsIncludingBothEnds) {
    const LineCase cases[] = {
        {"shallow", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {"shallow backwards", 5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {"steep", 2, 1, 4, 7, {{2, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 6}, {4, 7}}},
        {"steep upwards", 4, 7, 2, 1, {{2, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 6}, {4, 7}}},
        {"rising", 10, 13, 13, 10, {{10, 13}, {11, 12}, {12, 11}, {13, 10}}},
        {"horizontal", 10, 5, 3, 5, {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}}},
        {"vertical", 7, 9, 7, 6, {{7, 6}, {7, 7}, {7, 8}, {7, 9}}},
        {"point", 7, 7, 7, 7, {{7, 7}}},
        {"from off the screen", -3, -1, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"past the right edge", 636, 479, 645, 479, {{636, 479}, {637, 479}, {638, 479}, {639, 479}}},
        {"wholly off the screen", 700, 5, 800, 9, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        open_graphics();
        setcolor(9);
        line(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(lit_pixels(), c.expected);
        for (const Pixel& p : c.expected) EXPECT_EQ(pixel(p.first, p.second), 9);
    }
}

TEST(GraphicsShapes, RectangleIsTheOutlineThroughItsCorners) {
    PixelSet expected;
    for (int x = 2; x <= 6; ++x) expected.insert({x, 3}), expected.insert({x, 5});
    expected.insert({2, 4});
    expected.insert({6, 4});
    for (auto corners : {std::vector<int16_t>{2, 3, 6, 5}, std::vector<int16_t>{6, 5, 2, 3}}) {
        open_graphics();
        setcolor(12);
        setfillstyle(SOLID_FILL, 3);
        rectangle(corners[0], corners[1], corners[2], corners[3]);
        EXPECT_EQ(lit_pixels(), expected);
        EXPECT_EQ(pixel(2, 3), 12);
    }
}

TEST(GraphicsShapes, BarFillsBothCornersInTheFillColourAndIsClipped) {
    struct Case {
        const char* name;
        int16_t left, top, right, bottom;
        int x0, y0, x1, y1;  // the pixels expected, inclusive
    };
    const Case cases[] = {
        {"small", 1, 1, 3, 2, 1, 1, 3, 2},
        {"corners swapped", 3, 2, 1, 1, 1, 1, 3, 2},
        {"single pixel", 8, 9, 8, 9, 8, 9, 8, 9},
        {"over the top left", -5, -5, 1, 1, 0, 0, 1, 1},
        {"over the bottom right", 630, 470, 700, 500, 630, 470, 639, 479},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_graphics();
        setcolor(12);
        setfillstyle(SOLID_FILL, 5);
        bar(c.left, c.top, c.right, c.bottom);
        PixelSet expected;
        for (int y = c.y0; y <= c.y1; ++y)
            for (int x = c.x0; x <= c.x1; ++x) expected.insert({x, y});
        EXPECT_EQ(lit_pixels(), expected);
        EXPECT_EQ(pixel(c.x0, c.y0), 5);
    }
}

TEST(GraphicsShapes, FillStyleOtherThanSolidKeepsTheFill) {
    open_graphics();
    setfillstyle(SOLID_FILL, 6);
    setfillstyle(2, 9);
    bar(0, 0, 0, 0);
    EXPECT_EQ(pixel(0, 0), 6);
}

TEST(GraphicsShapes, ColoursAreTakenModuloSixteen) {
    open_graphics();
    setcolor(0x1A);
    line(0, 0, 0, 0);
    setfillstyle(SOLID_FILL, 0x23);
    bar(1, 0, 1, 0);
    EXPECT_EQ(pixel(0, 0), 0x0A);
    EXPECT_EQ(pixel(1, 0), 0x03);
}

// ---------------------------------------------------------------- circles

double distance(int x, int y, int cx, int cy) { return std::hypot(x - cx, y - cy); }

TEST(GraphicsCircle, BigCircleIsRoundThinAndClosed) {
    const int cx = 319, cy = 239, r = 229;
    open_graphics();
    setcolor(14);
    circle(cx, cy, r);
    PixelSet lit = lit_pixels();
    for (const Pixel& p : lit) {
        double d = distance(p.first, p.second, cx, cy);
        EXPECT_GT(d, r - 1.0) << p.first << "," << p.second;
        EXPECT_LE(d, r + 0.5) << p.first << "," << p.second;
        EXPECT_EQ(pixel(p.first, p.second), 14);
        // Square pixels: the same shape in all eight octants.
        int dx = p.first - cx, dy = p.second - cy;
        for (Pixel q : {Pixel{cx - dx, cy + dy}, Pixel{cx + dx, cy - dy}, Pixel{cx + dy, cy + dx}, Pixel{cx - dy, cy - dx}})
            EXPECT_TRUE(lit.count(q)) << p.first << "," << p.second;
    }
    for (Pixel extreme : {Pixel{cx + r, cy}, Pixel{cx - r, cy}, Pixel{cx, cy + r}, Pixel{cx, cy - r}})
        EXPECT_TRUE(lit.count(extreme));
    // Closed: every pixel of the outline has a lit 8-neighbour on each side.
    for (const Pixel& p : lit) {
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && lit.count({p.first + dx, p.second + dy})) ++neighbours;
        EXPECT_GE(neighbours, 2);
    }
    // Thin: a one-pixel line round the circle has about 4 * sqrt(2) * r pixels.
    EXPECT_GT(lit.size(), static_cast<size_t>(5.5 * r));
    EXPECT_LT(lit.size(), static_cast<size_t>(5.9 * r));
}

TEST(GraphicsCircle, SmallAndDegenerateCircles) {
    open_graphics();
    setcolor(3);
    circle(100, 100, 0);
    EXPECT_EQ(lit_pixels(), (PixelSet{{100, 100}}));

    open_graphics();
    circle(100, 100, -4);
    EXPECT_TRUE(lit_pixels().empty());

    open_graphics();
    circle(100, 100, 1);
    // Pixel centres within 1.5 of the centre: the ring round it.
    EXPECT_EQ(lit_pixels(), (PixelSet{{99, 99}, {100, 99}, {101, 99}, {99, 100}, {101, 100}, {99, 101}, {100, 101}, {101, 101}}));
}

TEST(GraphicsCircle, CircleOverTheEdgeIsClipped) {
    open_graphics();
    setcolor(2);
    circle(0, 0, 30);
    PixelSet lit = lit_pixels();
    EXPECT_TRUE(lit.count({30, 0}));
    EXPECT_TRUE(lit.count({0, 30}));
    for (const Pixel& p : lit) EXPECT_NEAR(distance(p.first, p.second, 0, 0), 30, 1.0);
}

// ---------------------------------------------------------------- sectors

// Colour at `d` pixels from (cx, cy) in the direction `degrees`
// (counter-clockwise from 3 o'clock, y growing downwards on the screen).
int at(int cx, int cy, double degrees, double d) {
    double a = degrees * M_PI / 180;
    return pixel(cx + static_cast<int>(std::lround(d * std::cos(a))), cy - static_cast<int>(std::lround(d * std::sin(a))));
}

// Whether a pixel next to that point (3x3) has `colour`.
bool near(int cx, int cy, double degrees, double d, int colour) {
    double a = degrees * M_PI / 180;
    int x = cx + static_cast<int>(std::lround(d * std::cos(a)));
    int y = cy - static_cast<int>(std::lround(d * std::sin(a)));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (pixel(x + dx, y + dy) == colour) return true;
    return false;
}

struct SliceCase {
    const char* name;
    int16_t start, end;
    std::vector<double> inside, outside;  // directions in degrees, 6 or more from an edge
};

TEST(GraphicsPieslice, FillsTheSectorAndOutlinesArcAndRadii) {
    const int cx = 200, cy = 200, r = 60;
    const SliceCase cases[] = {
        {"narrow", 30, 120, {40, 75, 110}, {20, 130, 200, 300}},
        {"half turn", 90, 270, {100, 180, 260}, {80, 0, 280}},
        {"across 3 o'clock", 300, 60, {310, 0, 50}, {70, 180, 290}},
        {"negative start", -30, 30, {340, 0, 20}, {40, 180, 320}},
        {"wide", 0, 270, {10, 135, 225, 260}, {280, 315, 350}},
        {"last wheel slice", 336, 360, {342, 348, 354}, {328, 8, 180}},
    };
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(c.name);
        open_graphics();
        setcolor(4);
        setfillstyle(SOLID_FILL, 2);
        pieslice(cx, cy, c.start, c.end, r);
        for (double a : c.inside) {
            for (double d : {20.0, 35.0, 55.0}) EXPECT_EQ(at(cx, cy, a, d), 2) << a << " at " << d;
            EXPECT_TRUE(near(cx, cy, a, r, 4)) << a;  // the arc, in the drawing colour
            EXPECT_EQ(at(cx, cy, a, r + 2), 0) << a;
        }
        for (double a : c.outside)
            for (double d : {10.0, 30.0, 55.0}) EXPECT_EQ(at(cx, cy, a, d), 0) << a << " at " << d;
        EXPECT_EQ(pixel(cx, cy), 4);
        for (double edge : {static_cast<double>(c.start), static_cast<double>(c.end)})
            for (double d : {20.0, 40.0, 59.0}) EXPECT_TRUE(near(cx, cy, edge, d, 4)) << edge << " at " << d;
        // Nothing beyond the arc.
        for (const Pixel& p : lit_pixels()) EXPECT_LE(distance(p.first, p.second, cx, cy), r + 0.5);
    }
}

TEST(GraphicsPieslice, FullTurnFillsTheWholeDisc) {
    open_graphics();
    setcolor(4);
    setfillstyle(SOLID_FILL, 2);
    pieslice(100, 100, 90, 450, 20);
    for (double a = 0; a < 360; a += 15) {
        if (a == 90) continue;  // the radius of the start
        EXPECT_EQ(at(100, 100, a, 10), 2) << a;
        EXPECT_EQ(at(100, 100, a, 20), 4) << a;
    }
    EXPECT_EQ(at(100, 100, 90, 10), 4);
}

TEST(GraphicsPieslice, EqualAnglesDrawOnlyTheRadius) {
    open_graphics();
    setcolor(4);
    setfillstyle(SOLID_FILL, 2);
    pieslice(100, 100, 0, 0, 10);
    PixelSet expected;
    for (int x = 100; x <= 110; ++x) expected.insert({x, 100});
    EXPECT_EQ(lit_pixels(), expected);
}

// ---------------------------------------------------------------- lines against a witness

// Bresenham's algorithm as the textbook has it, pixel by pixel, with
// 64-bit arithmetic: the witness for the layer's lines.
PixelSet bresenham(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    PixelSet on_screen;
    int64_t dx = std::llabs(x1 - x0), step_x = x0 < x1 ? 1 : -1;
    int64_t dy = -std::llabs(y1 - y0), step_y = y0 < y1 ? 1 : -1;
    int64_t error = dx + dy;
    for (;;) {
        if (x0 >= 0 && x0 < 640 && y0 >= 0 && y0 < 480) on_screen.insert({static_cast<int>(x0), static_cast<int>(y0)});
        if (x0 == x1 && y0 == y1) return on_screen;
        int64_t twice = 2 * error;
        if (twice >= dy) error += dy, x0 += step_x;
        if (twice <= dx) error += dx, y0 += step_y;
    }
}

TEST(GraphicsShapes, LinesAreBresenhamsPixelForPixel) {
    std::vector<std::vector<int16_t>> lines = {
        {10, 10, 600, 11}, {10, 11, 600, 10}, {300, 5, 301, 470}, {301, 470, 300, 5}, {0, 0, 639, 479},
        {639, 0, 0, 479}, {-500, 300, 900, 100}, {320, 240, 370, 218}, {320, 240, 342, 190}, {320, 240, 270, 218},
        {-32768, 10, 32767, 200}, {-32768, -32768, 32767, 400}, {20, 32767, 300, -32768}, {-30000, 479, 639, 0},
    };
    std::srand(11);
    for (int i = 0; i < 40; ++i) {
        std::vector<int16_t> l;
        for (int j = 0; j < 4; ++j) l.push_back(static_cast<int16_t>(std::rand() % 2000 - 700));
        lines.push_back(l);
    }
    for (const std::vector<int16_t>& l : lines) {
        SCOPED_TRACE(::testing::Message() << l[0] << "," << l[1] << " to " << l[2] << "," << l[3]);
        open_graphics();
        setcolor(9);
        line(l[0], l[1], l[2], l[3]);
        EXPECT_EQ(lit_pixels(), bresenham(l[0], l[1], l[2], l[3]));
    }
}

// ---------------------------------------------------------------- the wheel in one pass

TEST(GraphicsPieWheel, SameAsItsSlicesDrawnOneByOne) {
    const int16_t colours[15] = {15, 14, 11, 10, 7, 13, 12, 3, 9, 6, 2, 8, 5, 4, 1};
    auto draw = [&](bool one_pass, int16_t x, int16_t y, int16_t radius, int16_t slices) {
        open_graphics();
        setfillstyle(SOLID_FILL, 7);
        bar(0, 0, 639, 479);  // so that the black outline shows
        setcolor(BLACK);
        if (one_pass) {
            pie_wheel(x, y, radius, colours, slices);
        } else {
            for (int16_t i = 0; i < slices; ++i) {
                setfillstyle(SOLID_FILL, colours[i]);
                pieslice(x, y, static_cast<int16_t>(i * 360 / slices), static_cast<int16_t>((i + 1) * 360 / slices), radius);
            }
        }
        return sim::machine().framebuffer;
    };
    struct Centre {
        int16_t x, y;
    };
    for (int16_t slices : {15, 2, 3, 7, 8, 12}) {
        for (int16_t radius : {0, 1, 2, 3, 5, 12, 55, 229}) {
            for (Centre c : {Centre{320, 240}, Centre{5, 5}, Centre{634, 474}, Centre{320, -20}}) {
                SCOPED_TRACE(::testing::Message() << slices << " slices, radius " << radius << " at " << c.x << "," << c.y);
                std::vector<uint8_t> one_pass = draw(true, c.x, c.y, radius, slices);
                std::vector<uint8_t> slice_by_slice = draw(false, c.x, c.y, radius, slices);
                int wrong = 0;
                for (size_t i = 0; i < one_pass.size(); ++i) wrong += one_pass[i] != slice_by_slice[i];
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

TEST(GraphicsPieWheel, SlicesOutsideTwoToFifteenDrawNothing) {
    const int16_t colours[16] = {};
    for (int16_t slices : {-1, 0, 1, 16}) {
        open_graphics();
        setcolor(9);
        pie_wheel(320, 240, 50, colours, slices);
        EXPECT_TRUE(lit_pixels().empty()) << slices;
    }
}

// ---------------------------------------------------------------- arguments at the ends of the range

// Found by fuzzing: the radius end points were 16-bit, so 32767 + 1 wrapped
// to -32768 and a line ran across the screen.
TEST(GraphicsClipping, PiesliceAtTheRightEndOfTheRangeDrawsNothing) {
    open_graphics();
    setcolor(9);
    setfillstyle(SOLID_FILL, 5);
    pieslice(32767, 240, 0, 90, 1);
    EXPECT_TRUE(lit_pixels().empty());
}

TEST(GraphicsClipping, EveryOperationTakesTheEndsOfTheRange) {
    const int16_t colours[15] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    struct Sample {
        int x, y, colour;
    };
    struct Case {
        const char* name;
        std::function<void()> draw;
        long lit;  // how many pixels are lit; -1: not counted
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {"horizontal line over the whole range", [] { line(-32768, 100, 32767, 100); }, 640, {{0, 100, 9}, {639, 100, 9}}},
        {"vertical line over the whole range", [] { line(0, -32768, 0, 32767); }, 480, {{0, 0, 9}, {0, 479, 9}}},
        {"diagonal through the plane: x = y", [] { line(-32768, -32768, 32767, 32767); }, 480, {{0, 0, 9}, {479, 479, 9}, {1, 0, 0}}},
        {"anti-diagonal x + y = -1 misses the screen", [] { line(-32768, 32767, 32767, -32768); }, 0, {}},
        {"line left of the screen", [] { line(-32768, 0, -1, 479); }, 0, {}},
        {"line from the last pixel away", [] { line(639, 479, 32767, 32767); }, 1, {{639, 479, 9}}},
        {"rectangle round the screen", [] { rectangle(-1, -1, 640, 480); }, 0, {}},
        {"rectangle over the whole range", [] { rectangle(-32768, -32768, 32767, 32767); }, 0, {}},
        {"rectangle from the top left corner", [] { rectangle(0, 0, 32767, 32767); }, 640 + 479, {{639, 0, 9}, {0, 479, 9}, {1, 1, 0}}},
        {"bar over the whole range", [] { bar(-32768, -32768, 32767, 32767); }, 640 * 480, {{0, 0, 5}, {639, 479, 5}}},
        {"bar over the whole range, corners turned", [] { bar(32767, 32767, -32768, -32768); }, 640 * 480, {{320, 240, 5}}},
        {"bar right of the screen", [] { bar(640, 0, 32767, 479); }, 0, {}},
        {"circle of the largest radius about the screen's centre", [] { circle(320, 240, 32767); }, 0, {}},
        {"circle from the far corner", [] { circle(-32768, -32768, 32767); }, 0, {}},
        {"circle from far left, reaching in", [] { circle(-32000, 240, 32300); }, -1, {{300, 240, 9}, {299, 240, 0}, {301, 240, 0}}},
        {"circle, negative radius", [] { circle(320, 240, -1); }, 0, {}},
        {"circle, most negative radius", [] { circle(320, 240, -32768); }, 0, {}},
        {"circle, radius 0: the centre", [] { circle(320, 240, 0); }, 1, {{320, 240, 9}}},
        {"pieslice at the left end of the range", [] { pieslice(-32768, 240, 90, 270, 1); }, 0, {}},
        {"pieslice, negative radius", [] { pieslice(320, 240, 0, 90, -1); }, 0, {}},
        {"pieslice, most negative radius", [] { pieslice(320, 240, 0, 90, -32768); }, 0, {}},
        {"pieslice, radius 0: the centre", [] { pieslice(320, 240, 0, 90, 0); }, 1, {{320, 240, 9}}},
        {"pieslice, radius 0 and equal angles", [] { pieslice(320, 240, 0, 0, 0); }, 1, {{320, 240, 9}}},
        // -32768 degrees is 352, 32767 is 7: a slice of 15 degrees about 3 o'clock.
        {"pieslice from -32768 to 32767 degrees", [] { pieslice(320, 240, -32768, 32767, 50); }, -1,
         {{350, 240, 5}, {350, 238, 5}, {350, 242, 5}, {290, 240, 0}, {320, 210, 0}}},
        {"pieslice from 32767 to -32768 degrees: all but that", [] { pieslice(320, 240, 32767, -32768, 50); }, -1,
         {{350, 240, 0}, {290, 240, 5}, {320, 210, 5}, {320, 270, 5}}},
        {"pieslice from far left, reaching in", [] { pieslice(-32000, 240, -10, 10, 32300); }, -1,
         {{100, 240, 5}, {100, 0, 5}, {100, 479, 5}, {300, 240, 9}, {639, 240, 0}}},
        {"pieslice of the largest radius", [] { pieslice(320, 240, 0, 90, 32767); }, -1,
         {{400, 100, 5}, {639, 0, 5}, {600, 240, 9}, {320, 0, 9}, {200, 100, 0}, {400, 300, 0}}},
        {"wheel from the far corner", [&colours] { pie_wheel(32767, 32767, 32767, colours, 15); }, 0, {}},
        {"wheel, negative radius", [&colours] { pie_wheel(320, 240, -1, colours, 15); }, 0, {}},
        {"wheel, radius 0: the centre", [&colours] { pie_wheel(320, 240, 0, colours, 15); }, 1, {{320, 240, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_graphics();
        setcolor(9);
        setfillstyle(SOLID_FILL, 5);
        EXPECT_NO_THROW(c.draw());  // the model refuses a rectangle off the screen
        if (c.lit >= 0) {
            EXPECT_EQ(static_cast<long>(lit_pixels().size()), c.lit);
        }
        for (const Sample& p : c.samples) EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST(GraphicsClipping, AHugeCircleReachingInIsStillRound) {
    open_graphics();
    setcolor(9);
    circle(-32000, 240, 32300);
    PixelSet lit = lit_pixels();
    EXPECT_GT(lit.size(), 400u);  // the arc crosses the screen from top to bottom
    for (const Pixel& p : lit) EXPECT_NEAR(distance(p.first, p.second, -32000, 240), 32300, 1.0) << p.first << "," << p.second;
}

}  // namespace

namespace {

// A disc whose centre lies near the end of the 16-bit range and whose radius
// is near 32767: its rows run from about -65535 to 65534. Every lit pixel
// must belong to the shape (for an outline: within a pixel of the circle;
// for a sector: within the disc), so no row may come round onto the screen
// at 16 bits, and a shape that ends off the screen draws nothing.
TEST(GraphicsClipping, RowsFarFromTheScreenDoNotWrapOntoIt) {
    const int16_t colours[15] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    enum Shape { CIRCLE, PIESLICE_LOWER_HALF, PIESLICE_FULL, WHEEL };
    struct Case {
        const char* name;
        Shape shape;
        int16_t x, y, radius;
        bool some_lit;
    };
    const Case cases[] = {
        {"circle just above the screen", CIRCLE, 320, -32768, 32767, false},
        {"circle reaching down into the screen", CIRCLE, 320, -32300, 32767, true},
        {"circle from the bottom right", CIRCLE, 32767, 32767, 32767, false},
        {"circle from below reaching the top row", CIRCLE, 320, 32767, 32767, true},
        {"circle left of the screen", CIRCLE, -32768, 240, 32767, false},
        {"lower half from just above the screen", PIESLICE_LOWER_HALF, 320, -32768, 32767, false},
        {"lower half reaching down into the screen", PIESLICE_LOWER_HALF, 320, -32300, 32767, true},
        {"full sector reaching down into the screen", PIESLICE_FULL, 100, -32300, 32767, true},
        {"full sector just above the screen", PIESLICE_FULL, 320, -32768, 32767, false},
        {"wheel just above the screen", WHEEL, 320, -32768, 32767, false},
        {"wheel reaching down into the screen", WHEEL, 320, -32400, 32767, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_graphics();
        setcolor(9);
        setfillstyle(SOLID_FILL, 5);
        switch (c.shape) {
        case CIRCLE: circle(c.x, c.y, c.radius); break;
        case PIESLICE_LOWER_HALF: pieslice(c.x, c.y, 180, 360, c.radius); break;
        case PIESLICE_FULL: pieslice(c.x, c.y, 0, 360, c.radius); break;
        case WHEEL: pie_wheel(c.x, c.y, c.radius, colours, 15); break;
        }
        const PixelSet lit = lit_pixels();
        EXPECT_EQ(!lit.empty(), c.some_lit);
        int strays = 0;
        for (const Pixel& p : lit) {
            const double d = distance(p.first, p.second, c.x, c.y);
            const bool on_shape = c.shape == CIRCLE ? std::abs(d - c.radius) <= 1.0 : d <= c.radius + 1.0;
            if (!on_shape && ++strays <= 3) ADD_FAILURE() << "stray pixel " << p.first << "," << p.second;
        }
        EXPECT_EQ(strays, 0);
    }
}

}  // namespace
