#include "screen/graphics.h"

#include "platform/pc.h"
#include "vga/vga_bios.h"

// ------------------------------------------------------------- detection

namespace {

constexpr uint8_t DISPLAY_COMBINATION_GET = 0x00;
constexpr uint8_t DISPLAY_COMBINATION_SUPPORTED = 0x1A;
constexpr uint8_t DISPLAY_VGA_MONO = 0x07;
constexpr uint8_t DISPLAY_VGA_COLOUR = 0x08;
constexpr uint8_t DISPLAY_MCGA_MONO = 0x0B;
constexpr uint8_t DISPLAY_MCGA_COLOUR = 0x0C;
constexpr uint8_t DISPLAY_EGA_COLOUR = 0x04;
constexpr uint8_t DISPLAY_EGA_MONO = 0x05;
constexpr uint8_t DISPLAY_CGA = 0x02;
constexpr uint16_t EQUIPMENT_VIDEO_MASK = 0x0030;
constexpr uint16_t EQUIPMENT_VIDEO_MONO = 0x0030;
constexpr int16_t CGAHI = 4;
constexpr int16_t EGAHI = 1;
constexpr int16_t MCGAHI = 5;

constexpr int16_t EGAMONOHI = 3;

// Display combination codes and the driver and mode they stand for.
struct DisplayDriver {
    uint8_t display;
    int8_t driver;
    int8_t mode;
};
constexpr DisplayDriver DISPLAY_DRIVERS[] = {
    {DISPLAY_VGA_COLOUR, VGA, VGAHI},   {DISPLAY_VGA_MONO, VGA, VGAHI},        {DISPLAY_MCGA_COLOUR, MCGA, MCGAHI},
    {DISPLAY_MCGA_MONO, MCGA, MCGAHI}, {DISPLAY_EGA_COLOUR, EGA, EGAHI},      {DISPLAY_EGA_MONO, EGAMONO, EGAMONOHI},
    {DISPLAY_CGA, CGA, CGAHI},
};

}  // namespace

void detectgraph(int16_t* driver, int16_t* mode) {
    *mode = 0;
    Regs r;
    // INT 10h AX=1A00h: VGA and MCGA BIOSes answer AL=1Ah and the display in BL.
    pc_request(INT_VIDEO, VIDEO_DISPLAY_COMBINATION << 8 | DISPLAY_COMBINATION_GET, 0, 0, 0, &r);
    if (r.al == DISPLAY_COMBINATION_SUPPORTED) {
        for (const DisplayDriver& d : DISPLAY_DRIVERS) {
            if (d.display == r.bl) {
                *driver = d.driver;
                *mode = d.mode;
                return;
            }
        }
    }
    // INT 10h AH=12h BL=10h: an EGA answers with its memory size in BL.
    pc_request(INT_VIDEO, VIDEO_SPECIAL << 8, SPECIAL_EGA_INFORMATION, 0, 0, &r);
    if (r.bl != SPECIAL_EGA_INFORMATION) {
        bool mono = r.bh != 0;
        *driver = mono ? EGAMONO : (r.bl == 0 ? EGA64 : EGA);
        *mode = mono ? EGAMONOHI : EGAHI;
        return;
    }
    // No EGA BIOS: the equipment word tells colour from monochrome.
    if ((pc_peek16(SEG_BIOS_DATA, BDA_EQUIPMENT) & EQUIPMENT_VIDEO_MASK) == EQUIPMENT_VIDEO_MONO) {
        *driver = GRAPHICS_NOT_DETECTED;
        return;
    }
    *driver = CGA;
    *mode = CGAHI;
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

struct GraphicsState {
    uint8_t colour;
    uint8_t fill;
    uint8_t previous_mode;
    bool open;
};
GraphicsState state = {WHITE, WHITE, 0, false};

uint8_t current_mode() {
    Regs r;
    pc_request(INT_VIDEO, VIDEO_GET_MODE << 8, 0, 0, 0, &r);
    return r.al & MODE_NUMBER_MASK;
}

void set_mode(uint8_t mode) { pc_request(INT_VIDEO, static_cast<uint16_t>(VIDEO_SET_MODE << 8 | mode), 0, 0, 0); }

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
    uint8_t previous = current_mode();
    state.previous_mode = previous;
    set_mode(MODE_VGA_640X480X16);
    uint8_t now = current_mode();
    if (now != MODE_VGA_640X480X16) {
        // Leave the display as it was found.
        if (now != previous) set_mode(previous);
        *driver = GRAPHICS_NOT_DETECTED;
        return;
    }
    state = GraphicsState{WHITE, WHITE, previous, true};
}

void closegraph() {
    if (!state.open) return;
    state.open = false;
    set_mode(state.previous_mode);
}

int16_t getmaxx() { return MAX_X; }
int16_t getmaxy() { return MAX_Y; }

void setcolor(int16_t colour) { state.colour = colour & COLOUR_MASK; }

void setfillstyle(int16_t pattern, int16_t colour) {
    if (pattern == SOLID_FILL) state.fill = colour & COLOUR_MASK;
}

// ------------------------------------------------------------- spans

namespace {

uint8_t paint;  // colour of the spans being drawn

// Hands the part of row y from x0 to x1 that lies on the screen to the
// backend; nothing when x0 > x1.
void span(int32_t x0, int32_t x1, int32_t y) {
    if (y < 0 || y > MAX_Y) return;
    if (x0 < 0) x0 = 0;
    if (x1 > MAX_X) x1 = MAX_X;
    if (x0 > x1) return;
    pc_graphics_span(static_cast<int16_t>(x0), static_cast<int16_t>(x1), static_cast<int16_t>(y), paint);
}

}  // namespace

// Bresenham, both end points; a horizontal line goes out as one span.
void line(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    paint = state.colour;
    if (y0 == y1) {
        span(x0 < x1 ? x0 : x1, x0 < x1 ? x1 : x0, y0);
        return;
    }
    int32_t dx = x1 - x0;
    int32_t step_x = 1;
    if (dx < 0) {
        dx = -dx;
        step_x = -1;
    }
    int32_t dy = y0 - y1;  // minus the height
    int32_t step_y = -1;
    if (dy > 0) {
        dy = -dy;
    } else {
        step_y = 1;
    }
    int32_t error = dx + dy;
    int32_t x = x0;
    int32_t y = y0;
    for (;;) {
        span(x, x, y);
        if (x == x1 && y == y1) return;
        int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += step_x;
        }
        if (twice <= dx) {
            error += dx;
            y += step_y;
        }
    }
}

void rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(left, bottom, right, bottom);
    line(left, top, left, bottom);
}

void bar(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    paint = state.fill;
    if (left > right) {
        int16_t t = left;
        left = right;
        right = t;
    }
    if (top > bottom) {
        int16_t t = top;
        top = bottom;
        bottom = t;
    }
    for (int32_t y = top; y <= bottom; ++y) span(left, right, y);
}

// ------------------------------------------------------------- circles and sectors

namespace {

constexpr int32_t UNIT_SHIFT = 14;
constexpr int32_t UNIT = 1 << UNIT_SHIFT;  // sines and cosines in 1/16384ths
constexpr int32_t UNBOUNDED = 0x40000000;
constexpr int32_t FULL_TURN = 360;
constexpr int32_t HALF_TURN = 180;
constexpr int32_t QUARTER_TURN = 90;
constexpr int32_t BHASKARA_DENOMINATOR = 40500;  // 5 * 90 * 90

// sin(degrees) in 1/UNIT by Bhaskara's rational approximation: integer
// only, exact at multiples of 30 degrees, off by less than 0.2 % elsewhere.
int32_t sine(int32_t degrees) {
    degrees %= FULL_TURN;
    if (degrees < 0) degrees += FULL_TURN;
    int32_t sign = 1;
    if (degrees >= HALF_TURN) {
        degrees -= HALF_TURN;
        sign = -1;
    }
    int32_t p = degrees * (HALF_TURN - degrees);
    return sign * (4 * p * UNIT) / (BHASKARA_DENOMINATOR - p);
}

// The disc or sector being drawn: centre, and the sector's bounding
// directions (x right, y up). Narrow (at most half a turn): the points left
// of the start direction and right of the end one; wide: those on either
// side (a wide sector whose two directions coincide is the whole disc).
struct Sector {
    int32_t centre_x, centre_y;
    int32_t start_cos, start_sin, end_cos, end_sin;
    bool wide;
};
Sector sector;

// The sector's x (from the centre) in the current row: one interval, and
// for a wide sector a second one.
struct Interval {
    int32_t low, high;
};
Interval row_parts[2];

void set_sector(int16_t x, int16_t y, int32_t start, int32_t end, bool wide) {
    sector.centre_x = x;
    sector.centre_y = y;
    int32_t* direction = &sector.start_cos;
    for (int i = 0; i < 2; ++i) {
        *direction++ = sine(start + QUARTER_TURN);
        *direction++ = sine(start);
        start = end;
    }
    sector.wide = wide;
}

int32_t floor_div(int32_t n, int32_t d) {  // d > 0
    return n >= 0 ? n / d : -((d - 1 - n) / d);
}

// Narrows `part` to the x with m * x <= c.
void keep_below(int32_t m, int32_t c, Interval& part) {
    if (m == 0) {
        if (c < 0) part.high = part.low - 1;
        return;
    }
    int32_t limit = floor_div(c, m > 0 ? m : -m);
    if (m > 0) {
        if (limit < part.high) part.high = limit;
    } else if (-limit > part.low) {
        part.low = -limit;
    }
}

// row_parts for the row `up` above the centre.
void sector_row(int32_t up) {
    row_parts[0] = row_parts[1] = Interval{-UNBOUNDED, UNBOUNDED};
    keep_below(sector.start_sin, sector.start_cos * up, row_parts[0]);        // cross(start, p) >= 0
    keep_below(-sector.end_sin, -sector.end_cos * up, row_parts[sector.wide]);  // cross(p, end) >= 0
    if (!sector.wide) row_parts[1] = Interval{UNBOUNDED, -UNBOUNDED};
}

// The pixels x = from..to (from the centre) of row y that lie in the sector.
void sector_span(int32_t from, int32_t to, int32_t y) {
    for (const Interval& part : row_parts) {
        span(sector.centre_x + (part.low > from ? part.low : from), sector.centre_x + (part.high < to ? part.high : to), y);
    }
}

// The pixel centres within radius + 1/2 of the sector's centre, row by row,
// as far as they lie in the sector: with `filled` the whole row in the fill
// colour, then its boundary in the drawing colour: the pixels with no disc
// pixel beside them further out.
void disc(int16_t radius, bool filled) {
    int32_t r = radius;
    int32_t limit = r * r + r;
    int32_t width = r;  // half width of row dy
    for (int32_t dy = 0; dy <= r; ++dy) {
        int32_t outer = width;  // half width of row dy + 1; -1 beyond the disc
        while (outer >= 0 && outer * outer + (dy + 1) * (dy + 1) > limit) --outer;
        int32_t inner = outer < width ? outer + 1 : width;
        for (int32_t up = dy;; up = -dy) {
            int32_t y = sector.centre_y - up;
            sector_row(up);
            paint = state.fill;
            if (filled) sector_span(-width, width, y);
            paint = state.colour;
            sector_span(-width, -inner, y);
            sector_span(inner, width, y);
            if (up <= 0) break;
        }
        width = outer;
    }
}

int32_t scaled(int32_t radius, int32_t unit_value) { return (radius * unit_value + UNIT / 2) >> UNIT_SHIFT; }

void radius_line(int16_t radius, int32_t cos_value, int32_t sin_value) {
    line(static_cast<int16_t>(sector.centre_x), static_cast<int16_t>(sector.centre_y),
         static_cast<int16_t>(sector.centre_x + scaled(radius, cos_value)),
         static_cast<int16_t>(sector.centre_y - scaled(radius, sin_value)));
}

}  // namespace

void circle(int16_t x, int16_t y, int16_t radius) {
    set_sector(x, y, 0, 0, true);
    disc(radius, false);
}

void pieslice(int16_t x, int16_t y, int16_t start, int16_t end, int16_t radius) {
    int32_t sweep = (end - start) % FULL_TURN;
    if (sweep < 0) sweep += FULL_TURN;
    bool full = sweep == 0 && end != start;
    set_sector(x, y, start, full ? start : end, full || sweep > HALF_TURN);
    if (sweep != 0 || full) disc(radius, true);
    radius_line(radius, sector.start_cos, sector.start_sin);
    radius_line(radius, sector.end_cos, sector.end_sin);
}
