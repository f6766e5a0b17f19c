"""STATE.BIN, the adapter state dump that PROBE.COM, kromat-sim and the
qemu tests' DOS write (layout: state/state_dump.h), read back.

The constants carry the names of the C++ header; tests/unit compares the
two sets (state_layout_test), so a field moved in one is caught."""

STATE_FILE = "STATE.BIN"

STATE_MAGIC = b"KRSTATE1"
STATE_MAGIC_OFFSET = 0
STATE_MODE_OFFSET = 8
STATE_CURSOR_COLUMN_OFFSET = 9
STATE_CURSOR_ROW_OFFSET = 10
STATE_COLUMNS_OFFSET = 11
STATE_ROWS_OFFSET = 12
STATE_DEFAULT_ROWS = 25
STATE_SEQUENCER_CLOCKING_OFFSET = 13
STATE_FLAGS_OFFSET = 14
STATE_HEADER_SIZE = 16
STATE_FLAG_FONT = 0x01
STATE_FLAG_PLANES = 0x02
STATE_DAC_REGISTERS = 256
STATE_DAC_OFFSET = 16
STATE_DAC_SIZE = 768
STATE_PALETTE_OFFSET = 784
STATE_PALETTE_SIZE = 17
STATE_OVERSCAN_INDEX = 16
STATE_BDA_OFFSET = 816
STATE_BDA_SIZE = 256
STATE_SCREEN_OFFSET = 1072
STATE_SCREEN_SIZE = 8000
STATE_FONT_OFFSET = 9072
STATE_FONT_SIZE = 4096
STATE_BASE_SIZE = 13168
STATE_PLANE_COUNT = 4
STATE_PLANE_WIDTH = 640
STATE_PLANE_HEIGHT = 480
STATE_PLANE_SIZE = 38400
STATE_PLANES_OFFSET = 13168
STATE_FULL_SIZE = 166768
STATE_PLANAR_MODE = 0x12
STATE_SEQUENCER_SCREEN_OFF = 0x20

# Every constant above that the C++ header has too, by name.
LAYOUT = {name: value for name, value in globals().items() if name.startswith("STATE_") and name != "STATE_FILE"}


def planes_to_framebuffer(planes):
    """640*480 colour numbers (row by row) from four planes of mode 12h, 80
    bytes a line, bit 7 the leftmost pixel."""
    pixels = bytearray(STATE_PLANE_WIDTH * STATE_PLANE_HEIGHT)
    for p, plane in enumerate(planes):
        bit = 1 << p
        for i, byte in enumerate(plane):
            if byte:
                base = i * 8
                for k in range(8):
                    if byte & (0x80 >> k):
                        pixels[base + k] |= bit
    return bytes(pixels)


class State:
    """The adapter state as a dump holds it."""

    def __init__(self, data):
        if len(data) < STATE_BASE_SIZE or data[:len(STATE_MAGIC)] != STATE_MAGIC:
            raise ValueError("not a state dump (%d bytes)" % len(data))
        self.raw = bytes(data)
        self.mode = data[STATE_MODE_OFFSET]
        self.cursor = (data[STATE_CURSOR_COLUMN_OFFSET], data[STATE_CURSOR_ROW_OFFSET])
        self.columns = data[STATE_COLUMNS_OFFSET]
        self.rows = data[STATE_ROWS_OFFSET]
        self.sequencer_clocking = data[STATE_SEQUENCER_CLOCKING_OFFSET]
        self.refresh_on = (self.sequencer_clocking & STATE_SEQUENCER_SCREEN_OFF) == 0
        dac = STATE_DAC_OFFSET
        self.dac = [tuple(data[dac + 3 * i:dac + 3 * i + 3]) for i in range(STATE_DAC_REGISTERS)]
        self.palette = list(data[STATE_PALETTE_OFFSET:STATE_PALETTE_OFFSET + 16])
        self.overscan = data[STATE_PALETTE_OFFSET + STATE_OVERSCAN_INDEX]
        self.bda = bytes(data[STATE_BDA_OFFSET:STATE_BDA_OFFSET + STATE_BDA_SIZE])
        cells = min(self.columns * self.rows * 2, STATE_SCREEN_SIZE)
        self.screen = bytes(data[STATE_SCREEN_OFFSET:STATE_SCREEN_OFFSET + cells])
        flags = data[STATE_FLAGS_OFFSET]
        self.font = bytes(data[STATE_FONT_OFFSET:STATE_FONT_OFFSET + STATE_FONT_SIZE]) if flags & STATE_FLAG_FONT else None
        self.planes = None
        if flags & STATE_FLAG_PLANES:
            if len(data) < STATE_FULL_SIZE:
                raise ValueError("state dump announces planes but is %d bytes" % len(data))
            self.planes = [bytes(data[STATE_PLANES_OFFSET + p * STATE_PLANE_SIZE:
                                      STATE_PLANES_OFFSET + (p + 1) * STATE_PLANE_SIZE])
                           for p in range(STATE_PLANE_COUNT)]

    def char_at(self, column, row):
        return self.screen[(row * self.columns + column) * 2]

    def attr_at(self, column, row):
        return self.screen[(row * self.columns + column) * 2 + 1]

    def text_lines(self):
        """The screen's rows as str (CP437 decoded), trailing blanks cut."""
        lines = []
        for row in range(self.rows):
            start = row * self.columns * 2
            chars = self.screen[start:start + self.columns * 2:2]
            lines.append(chars.decode("cp437").rstrip(" \0"))
        return lines

    def framebuffer(self):
        """640*480 colour numbers (row by row) from the planes of mode 12h."""
        if self.planes is None:
            raise ValueError("no planes in this dump (mode %02Xh)" % self.mode)
        return planes_to_framebuffer(self.planes)
