#include "screen/graphics.h"

#include "platform/pc.h"
#include "vga/vga_bios.h"

// ------------------------------------------------------------- detection

namespace {

constexpr uint8_t DISPLAY_COMBINATION_GET = 0x00;
constexpr uint8_t DISPLAY_COMBINATION_SUPPORTED = 0x1A;
constexpr uint8_t DISPLAY_VGA_MONO = 0x07;  // 08h: VGA colour
constexpr uint8_t DISPLAY_MCGA_MONO = 0x0B;  // 0Ch: MCGA colour
constexpr int16_t MCGAHI = 5;

}  // namespace

// INT 10h AX=1A00h: VGA and MCGA BIOSes answer AL=1Ah and the display in BL.
// Every other adapter, or none, has no driver in this layer.
void detectgraph(int16_t* driver, int16_t* mode) {
    *driver = GRAPHICS_NOT_DETECTED;
    *mode = 0;
    Regs r;
    pc_request(INT_VIDEO, pc_word(VIDEO_DISPLAY_COMBINATION, DISPLAY_COMBINATION_GET), 0, 0, 0, &r);
    if (r.al != DISPLAY_COMBINATION_SUPPORTED) return;
    if (static_cast<uint8_t>(r.bl - DISPLAY_VGA_MONO) <= 1) {
        *driver = VGA;
        *mode = VGAHI;
    } else if (static_cast<uint8_t>(r.bl - DISPLAY_MCGA_MONO) <= 1) {
        *driver = MCGA;
        *mode = MCGAHI;
    }
}

// ------------------------------------------------------------- mode and state

const GraphicsDriver EGAVGA_DRIVER = {VGA};

namespace {

constexpr uint8_t MODE_VGA_640X480X16 = 0x12;
constexpr uint8_t MODE_NUMBER_MASK = 0x7F;  // bit 7: "memory kept" on some BIOSes
constexpr int16_t GRAPHICS_INVALID_MODE = -10;
constexpr int16_t MAX_X = 639;
constexpr int16_t MAX_Y = 479;
constexpr uint8_t COLOUR_MASK = 0x0F;

// The text screen initgraph found: its mode, and the rows and character
// height of a 43- or 50-line screen, which a mode set alone does not bring
// back.
struct TextScreen {
    uint8_t mode;
    uint8_t rows;
    uint8_t char_height;
};

struct GraphicsState {
    uint8_t colour;
    uint8_t fill;
    TextScreen previous;
    bool open;
};
GraphicsState state = {WHITE, WHITE, {0, 0, 0}, false};

constexpr uint8_t STANDARD_TEXT_ROWS = 25;
constexpr uint8_t CHAR_HEIGHT_8X8 = 8;
constexpr uint8_t CHAR_HEIGHT_8X14 = 14;
constexpr int16_t FONT_BLOCK = 0;
constexpr int16_t RECALCULATE = 1;

uint8_t current_mode() {
    Regs r;
    pc_request(INT_VIDEO, pc_word(VIDEO_GET_MODE, 0), 0, 0, 0, &r);
    return r.al & MODE_NUMBER_MASK;
}

// The backend first leaves the adapter as the BIOS keeps it: its drawing
// state would not survive the mode set.
void set_mode(uint8_t mode) {
    pc_graphics_done();
    pc_request(INT_VIDEO, pc_word(VIDEO_SET_MODE, mode), 0, 0, 0);
}

// The mode set back, and a 43- or 50-line screen's font loaded again, so
// the BIOS sets its rows, character height and cursor as the user had them.
void restore_text_screen(const TextScreen& screen) {
    set_mode(screen.mode);
    if (screen.rows <= STANDARD_TEXT_ROWS) return;
    if (screen.char_height == CHAR_HEIGHT_8X8) vga_load_rom_font_8x8(FONT_BLOCK, RECALCULATE);
    else if (screen.char_height == CHAR_HEIGHT_8X14) vga_load_rom_font_8x14(FONT_BLOCK, RECALCULATE);
}

}  // namespace

// The driver is part of the layer: there is nothing to load, so nothing can
// fail here. Which adapter it may draw on is detectgraph's answer.
int16_t registerfarbgidriver(const GraphicsDriver& driver) { return driver.code; }

void initgraph(int16_t* driver, int16_t* mode, const char*) {
    state.open = false;
    if (*driver != VGA || *mode != VGAHI) {
        *driver = GRAPHICS_INVALID_MODE;
        return;
    }
    const TextScreen previous = {current_mode(), static_cast<uint8_t>(vga_text_rows()),
                                 pc_peek8(SEG_BIOS_DATA, BDA_CHAR_HEIGHT)};
    set_mode(MODE_VGA_640X480X16);
    uint8_t now = current_mode();
    if (now != MODE_VGA_640X480X16) {
        // Leave the display as it was found.
        if (now != previous.mode) restore_text_screen(previous);
        *driver = GRAPHICS_NOT_DETECTED;
        return;
    }
    state = GraphicsState{WHITE, WHITE, previous, true};
}

void closegraph() {
    if (!state.open) return;
    state.open = false;
    restore_text_screen(state.previous);
}

int16_t getmaxx() { return MAX_X; }
int16_t getmaxy() { return MAX_Y; }

void setcolor(int16_t colour) { state.colour = colour & COLOUR_MASK; }

void setfillstyle(int16_t pattern, int16_t colour) {
    if (pattern == SOLID_FILL) state.fill = colour & COLOUR_MASK;
}

// ------------------------------------------------------------- rectangles and lines

namespace {

uint8_t paint;  // colour of what `fill` draws

template <typename T>
T smaller(T a, T b) {
    return a < b ? a : b;
}
template <typename T>
T larger(T a, T b) {
    return a < b ? b : a;
}

// The part of the rectangle from corner (left, top) to corner (right,
// bottom), in either order and both included, that lies on the screen, to
// the backend in the colour `paint`; nothing when that part is empty.
template <typename T>
void clipped_fill(T x0, T y0, T x1, T y1) {
    if (x0 > x1) {
        T t = x0;
        x0 = x1;
        x1 = t;
    }
    if (y0 > y1) {
        T t = y0;
        y0 = y1;
        y1 = t;
    }
    x0 = larger<T>(x0, 0);
    y0 = larger<T>(y0, 0);
    x1 = smaller<T>(x1, MAX_X);
    y1 = smaller<T>(y1, MAX_Y);
    if (x0 > x1 || y0 > y1) return;
    pc_graphics_fill(static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1),
                     static_cast<int16_t>(y1), paint);
}

constexpr bool fits_16_bits(int32_t v) { return v == static_cast<int16_t>(v); }

// Nearly every rectangle lies within the 16-bit plane: the same clipping
// in 16-bit arithmetic then, which a 16-bit processor does in a fraction
// of the instructions.
void fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (fits_16_bits(x0) && fits_16_bits(y0) && fits_16_bits(x1) && fits_16_bits(y1)) {
        clipped_fill<int16_t>(static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1),
                              static_cast<int16_t>(y1));
    } else {
        clipped_fill<int32_t>(x0, y0, x1, y1);
    }
}

#if KROMAT_DOS && defined(__MSP430__)
// The 8086 program's IMUL and IDIV: 8086 multiplies and divides
// (platform/dos/i8086/runtime.S) instead of 64-bit library arithmetic.
extern "C" int32_t i8086_multiply_divide(int32_t a, int32_t b, int32_t c, int32_t* remainder);
#endif

// a * b / c rounded down, for c > 0; the product may take 64 bits, the
// quotient must fit in 32.
int32_t scaled_down(int32_t a, int32_t b, int32_t c) {
    int32_t quotient, remainder;
#if KROMAT_DOS && defined(__i386__)
    asm("imull %[b]\n\tidivl %[c]" : "=a"(quotient), "=&d"(remainder) : "a"(a), [b] "rm"(b), [c] "rm"(c) : "cc");
#elif KROMAT_DOS && defined(__MSP430__)
    quotient = i8086_multiply_divide(a, b, c, &remainder);
#else
    int64_t product = static_cast<int64_t>(a) * b;
    quotient = static_cast<int32_t>(product / c);
    remainder = static_cast<int32_t>(product % c);
#endif
    return remainder < 0 ? quotient - 1 : quotient;
}

// The line from (x, y) to (x + dx, y + dy), both end points, in the
// drawing colour. Along its longer axis (n steps), pixel i lies
// m = floor((2 i k + n) / 2n) steps over on the other one (k steps), as
// Bresenham's algorithm has it. So the pixels of each row (for a steep
// line: column) are one run, from i = ceil((2m - 1) n / 2k) to
// ceil((2m + 1) n / 2k) - 1: one division a run. The end may lie beyond
// the 16-bit plane, as a sector's radius can.
void draw_line(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    paint = state.colour;
    int32_t n = dx < 0 ? -dx : dx;
    int32_t k = dy < 0 ? -dy : dy;
    bool steep = k > n;
    if (steep) {
        int32_t t = n;
        n = k;
        k = t;
    }
    int32_t from = 0;
    for (int32_t m = 0; m <= k; ++m) {
        int32_t last = m < k ? -scaled_down(-1 - 2 * m, n, 2 * k) - 1 : n;
        int32_t x0 = steep ? m : from;
        int32_t x1 = steep ? m : last;
        int32_t y0 = steep ? from : m;
        int32_t y1 = steep ? last : m;
        if (dx < 0) x0 = -x0, x1 = -x1;
        if (dy < 0) y0 = -y0, y1 = -y1;
        fill(x + x0, y + y0, x + x1, y + y1);
        from = last + 1;
    }
}

}  // namespace

void line(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    draw_line(x0, y0, static_cast<int32_t>(x1) - x0, static_cast<int32_t>(y1) - y0);
}

void rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(left, bottom, right, bottom);
    line(left, top, left, bottom);
}

void bar(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    paint = state.fill;
    fill(left, top, right, bottom);
}

// ------------------------------------------------------------- circles and sectors

namespace {

constexpr int32_t UNIT_SHIFT = 14;
constexpr int16_t UNIT = 1 << UNIT_SHIFT;  // sines and cosines in 1/16384ths
constexpr int16_t FULL_TURN = 360;
constexpr int16_t HALF_TURN = 180;
constexpr int16_t QUARTER_TURN = 90;
constexpr int32_t BHASKARA_DENOMINATOR = 40500;  // 5 * 90 * 90
constexpr int16_t MAX_WHEEL_SLICES = 15;

// sin(degrees) in 1/UNIT by Bhaskara's rational approximation: integer
// only, exact at multiples of 30 degrees, off by less than 0.2 % elsewhere.
int16_t sine(int32_t degrees) {
    int16_t d = static_cast<int16_t>(degrees % FULL_TURN);
    if (d < 0) d = static_cast<int16_t>(d + FULL_TURN);
    int16_t sign = 1;
    if (d >= HALF_TURN) {
        d = static_cast<int16_t>(d - HALF_TURN);
        sign = -1;
    }
    int16_t p = static_cast<int16_t>(d * (HALF_TURN - d));  // at most 8100
    return static_cast<int16_t>(sign * ((static_cast<int32_t>(p) << (UNIT_SHIFT + 2)) / (BHASKARA_DENOMINATOR - p)));
}

// A direction from the centre (x right, y up), in 1/UNIT.
struct Direction {
    int16_t cos, sin;
};

// The two halves of the whole disc, above and below the centre row.
constexpr Direction HALVES[3] = {{UNIT, 0}, {-UNIT, 0}, {UNIT, 0}};

// A pass over the disc being drawn: its centre, the slices it is split
// into (slice i from direction i counter-clockwise to direction i + 1, at
// most half a turn: the points left of its first direction and right of
// its second), their colours (none: the drawing colour), and whether the
// pass paints the inside of the disc or its boundary.
struct Disc {
    int16_t centre_x, centre_y;
    const Direction* directions;
    const int16_t* colours;
    int16_t slices;
    bool boundary;
    int16_t up, y;  // the row being drawn: how far above the centre, and its screen row
};
Disc disc;
Direction sector_directions[MAX_WHEEL_SLICES + 1];
int16_t sector_fill[2];  // pieslice's colour, for its one or two slices

void set_direction(int16_t i, int32_t degrees) {
    sector_directions[i] = Direction{sine(degrees + QUARTER_TURN), sine(degrees)};
}

// The slice being drawn: from edge[0] counter-clockwise to edge[1].
Direction edge[2];

// The pixels of the slice from..to (x from the centre) in the row being
// drawn, if any: those with cross(edge[0], p) >= 0 and cross(p, edge[1])
// >= 0, each of the form m x <= n up.
__attribute__((noinline)) void slice_span(int32_t from, int32_t to) {
    int16_t up = disc.up;
    int32_t low = larger<int32_t>(from, -static_cast<int32_t>(disc.centre_x));  // the x that the screen shows
    int32_t high = smaller<int32_t>(to, MAX_X - static_cast<int32_t>(disc.centre_x));
    for (int16_t side = 0; side < 2; ++side) {
        int16_t m = side ? static_cast<int16_t>(-edge[1].sin) : edge[0].sin;
        int16_t n = side ? static_cast<int16_t>(-edge[1].cos) : edge[0].cos;
        if (m == 0) {
            // n is a cosine of 1 or -1 here.
            if (up != 0 && (n ^ up) < 0) return;
            continue;
        }
        int32_t limit = scaled_down(n, up, m > 0 ? m : -m);
        if (m > 0) {
            high = smaller(high, limit);
        } else {
            low = larger(low, -limit);
        }
    }
    if (low <= high) fill(disc.centre_x + low, disc.y, disc.centre_x + high, disc.y);
}

// The row being drawn, where the disc is `width` pixels wide on either side
// and its boundary starts `inner` pixels out: slice by slice, a later one
// over an earlier one, the inside or the boundary. A slice within the half
// above (below) the centre row has no pixel in the rows below (above) it.
__attribute__((noinline)) void disc_row(int16_t width, int16_t inner) {
    int16_t up = disc.up;
    for (int16_t i = 0; i < disc.slices; ++i) {
        const Direction* d = disc.directions + i;
        if (up < 0 && d[0].sin >= 0 && d[1].sin >= 0 && d[0].cos >= d[1].cos) continue;
        if (up > 0 && d[0].sin <= 0 && d[1].sin <= 0 && d[0].cos <= d[1].cos) continue;
        edge[0] = d[0];
        edge[1] = d[1];
        paint = static_cast<uint8_t>(disc.colours ? disc.colours[i] & COLOUR_MASK : state.colour);
        if (disc.boundary) {
            slice_span(-width, -inner);
            slice_span(inner, width);
        } else {
            slice_span(1 - inner, inner - 1);
        }
    }
}

// One pass over the pixel centres within radius + 1/2 of the disc's
// centre, row by row; the boundary pixels are those with no disc pixel
// beside them further out.
// Rows are chosen by the distance from the centre, never by the row number
// itself: where int has 16 bits, a row 32767 above a centre near -32768
// would wrap round onto the screen.
void disc_pass(int16_t radius, const Direction* directions, int16_t slices, const int16_t* colours, bool boundary) {
    disc.directions = directions;
    disc.slices = slices;
    disc.colours = colours;
    disc.boundary = boundary;
    int32_t limit = static_cast<int32_t>(radius) * radius + radius;
    int16_t width = radius;  // half width of row dy
    // Row centre_y - up is on the screen for up in lowest_up..centre_y.
    const int16_t lowest_up = disc.centre_y < INT16_MIN + MAX_Y ? INT16_MIN : static_cast<int16_t>(disc.centre_y - MAX_Y);
    for (int16_t dy = 0; dy <= radius; ++dy) {
        int16_t outer = width;  // half width of row dy + 1; -1 beyond the disc
        int32_t next = (static_cast<int32_t>(dy) + 1) * (static_cast<int32_t>(dy) + 1);
        while (outer >= 0 && static_cast<int32_t>(outer) * outer + next > limit) --outer;
        int16_t inner = outer < width ? static_cast<int16_t>(outer + 1) : width;
        for (int16_t up = dy;; up = static_cast<int16_t>(-dy)) {
            disc.up = up;
            if (up >= lowest_up && up <= disc.centre_y) {
                disc.y = static_cast<int16_t>(disc.centre_y - up);
                disc_row(width, inner);
            }
            if (up <= 0) break;
        }
        width = outer;
        if (dy == radius) break;  // before ++dy could overflow
    }
}

// The whole boundary in the drawing colour, the disc's halves above and
// below the centre row in turn.
__attribute__((noinline)) void boundary_pass(int16_t radius) { disc_pass(radius, HALVES, 2, nullptr, true); }

int32_t scaled(int16_t radius, int16_t unit_value) {
    return (static_cast<int32_t>(radius) * unit_value + UNIT / 2) >> UNIT_SHIFT;
}

void radius_line(int16_t radius, const Direction& d) {
    draw_line(disc.centre_x, disc.centre_y, scaled(radius, d.cos), -scaled(radius, d.sin));
}

void centre_disc(int16_t x, int16_t y) {
    disc.centre_x = x;
    disc.centre_y = y;
}

}  // namespace

void circle(int16_t x, int16_t y, int16_t radius) {
    centre_disc(x, y);
    boundary_pass(radius);
}

// A sector over half a turn is two slices, split where the first
// direction's opposite lies; a full turn is one with both directions the
// same.
void pieslice(int16_t x, int16_t y, int16_t start, int16_t end, int16_t radius) {
    if (radius < 0) return;
    int16_t sweep = static_cast<int16_t>((static_cast<int32_t>(end) - start) % FULL_TURN);
    if (sweep < 0) sweep = static_cast<int16_t>(sweep + FULL_TURN);
    bool full = sweep == 0 && end != start;
    int16_t slices = full || sweep > HALF_TURN ? 2 : 1;
    set_direction(0, start);
    set_direction(1, slices == 2 ? static_cast<int32_t>(start) + HALF_TURN : end);
    set_direction(2, end);
    centre_disc(x, y);
    if (sweep != 0 || full) {
        sector_fill[0] = sector_fill[1] = state.fill;
        disc_pass(radius, sector_directions, slices, sector_fill, false);
        disc_pass(radius, sector_directions, slices, nullptr, true);
    }
    radius_line(radius, sector_directions[0]);
    radius_line(radius, sector_directions[2]);
}

void pie_wheel(int16_t x, int16_t y, int16_t radius, const int16_t* colours, int16_t slices) {
    if (radius < 0 || slices < 2 || slices > MAX_WHEEL_SLICES) return;
    for (int16_t i = 0; i <= slices; ++i) set_direction(i, i * FULL_TURN / slices);
    centre_disc(x, y);
    disc_pass(radius, sector_directions, slices, colours, false);
    boundary_pass(radius);
    for (int16_t i = 0; i < slices; ++i) radius_line(radius, sector_directions[i]);
}

void drawing_done() { pc_graphics_done(); }
