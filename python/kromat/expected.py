"""What a VGA holds and what KROMAT writes, written down once for the Python
tests from the hardware's documentation and the program's texts as the
user sees them, never taken from the program's own tables."""

# The default attribute palette of the 16-colour modes: the DAC register
# that shows each text colour 0..15 (brown from register 14h, the bright
# colours from 38h..3Fh); the overscan register holds 0.
TEXT_COLOUR_REGISTERS = [0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                         0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F]
DEFAULT_PALETTE = TEXT_COLOUR_REGISTERS


def default_dac(register):
    """DAC register 0..63 after a mode set: bits 2, 1, 0 give red, green and
    blue two thirds (2Ah), bits 5, 4, 3 one third (15h)."""
    i = register
    return ((42 if i & 4 else 0) + (21 if i & 32 else 0),
            (42 if i & 2 else 0) + (21 if i & 16 else 0),
            (42 if i & 1 else 0) + (21 if i & 8 else 0))


# The 16 text colours as the VGA shows them by default.
VGA_TEXT_COLOURS = [default_dac(r) for r in TEXT_COLOUR_REGISTERS]


def grey(rgb):
    """The grey the VGA BIOSes sum a colour to (AX=101Bh)."""
    return min(63, (77 * rgb[0] + 151 * rgb[1] + 28 * rgb[2] + 128) >> 8)


TEXT_COLOUR_GREYS = [0, 5, 25, 29, 13, 17, 25, 42, 21, 26, 46, 50, 34, 38, 58, 63]

# KROMAT's error reports, byte for byte (code page 437, no line end).
NUMBER_ERROR = b"FEHLER: Farbnummer mu\xe1 im Bereich 0..255 liegen!"
VALUE_ERROR = b"FEHLER: Farbwert mu\xe1 im Bereich 0..63 liegen!"
FILE_ERROR = b"FEHLER: Datei nicht gefunden!"


def cga_colour(colour):
    """Text colour 0..15 as the CGA shows it, and as an MCGA's BIOS loads it
    into DAC register `colour` at a text mode set: bits 0, 1, 2 give blue,
    green and red two thirds (2Ah), bit 3 one third (15h) to all three;
    colour 6 is brown, its green one third instead of two."""
    i = colour
    bright = 21 if i & 8 else 0
    green = 21 if i == 6 else (42 if i & 2 else 0) + bright
    return ((42 if i & 4 else 0) + bright, green, (42 if i & 1 else 0) + bright)


MCGA_TEXT_COLOURS = [cga_colour(i) for i in range(16)]

# What KROMAT writes on a PC it cannot serve (redirected standard output).
NEEDS_VGA = b"\r\n\rDieses Programm ben\x94tigt eine VGA Karte!\r\n\r"
NEEDS_386 = b"Dieses Programm ben\x94tigt einen 386er Prozessor!\r\n"
