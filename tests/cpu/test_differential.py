"""The 8086 path against the host compiler: tests/cpu/programs/differential.cpp
holds routines of the product (the message formatter, the command tail
splitter, the option scanner, the graphics geometry) and plain 16-, 32- and
64-bit arithmetic, bytes in and bytes out. It is built twice: by g++ for the
host, and by clang for MSP430 and python/kromat/translate86.py for the 8086,
run here on the emulated CPU. Both must give the same bytes for the same
input."""

import itertools
import subprocess
import unittest

from kromat.build import build_dir
from kromat.cpu import BASE, load_com, unicorn, x86

EDGES16 = [0, 1, 2, 3, 7, 0x7F, 0x80, 0xFF, 0x100, 0x1234, 0x7FFE, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF, 640, 479]
EDGES32 = [0, 1, 2, 5, 0xFF, 0xFFFF, 0x10000, 0x12345678, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFE,
           0xFFFFFFFF, 0xFFFF0000, 0x0000FFFF, 0x00010001, 360 * 65536, 0xDEADBEEF, 1000000, 0xFFF0BDC0]


def symbols():
    elf = build_dir() / "tests" / "differential_i8086.elf"
    out = subprocess.run(["nm", str(elf)], capture_output=True, text=True, check=True).stdout
    return {p[2]: int(p[0], 16) for p in (line.split() for line in out.splitlines()) if len(p) == 3}


def host(data):
    return subprocess.run([str(build_dir() / "tests" / "differential_host")], input=data, capture_output=True,
                          check=True).stdout


def i8086(data):
    names = symbols()
    image = (build_dir() / "tests" / "cpu" / "DIFFERENTIAL.BIN").read_bytes()
    uc = load_com(image, bytes(0x100))
    uc.mem_write(BASE + names["diff_input"], data)
    faults = []

    def on_interrupt(uc, number, _):
        faults.append("interrupt %02Xh at %04X" % (number, uc.reg_read(x86.UC_X86_REG_IP)))
        uc.emu_stop()

    uc.hook_add(unicorn.UC_HOOK_INTR, on_interrupt)
    uc.emu_start(BASE + 0x100, BASE + names["diff_done"], count=50_000_000)
    if faults:
        raise AssertionError(faults)
    if uc.reg_read(x86.UC_X86_REG_IP) != names["diff_done"]:
        raise AssertionError("did not reach the end (IP %04X)" % uc.reg_read(x86.UC_X86_REG_IP))
    length = int.from_bytes(uc.mem_read(BASE + names["diff_output_length"], 2), "little")
    return bytes(uc.mem_read(BASE + names["diff_output"], length))


def request(command, count=0, payload=b""):
    return count.to_bytes(2, "little") + command + payload


def tail(text):
    """PSP:80h: the length byte, the text and a CR, 128 bytes."""
    block = bytes([len(text) & 0xFF]) + text + b"\r"
    return (block + bytes(128))[:128]


class Differential(unittest.TestCase):
    def same(self, data):
        want = host(data)
        got = i8086(data)
        self.assertTrue(want, "the host program gave nothing")
        self.assertEqual(got, want)

    def same_in_chunks(self, kind, records, size):
        """The records (bytes each) in requests of `size` records at most."""
        for start in range(0, len(records), size):
            chunk = records[start:start + size]
            with self.subTest(kind=kind, first=start):
                self.same(request(kind, len(chunk), b"".join(chunk)))

    def test_16_bit_arithmetic_on_edge_values(self):
        pairs = [a.to_bytes(2, "little") + b.to_bytes(2, "little") for a, b in itertools.product(EDGES16, EDGES16)]
        self.same_in_chunks(b"a", pairs, 200)

    def test_32_and_64_bit_arithmetic_on_edge_values(self):
        pairs = [a.to_bytes(4, "little") + b.to_bytes(4, "little") for a, b in itertools.product(EDGES32, EDGES32)]
        self.same_in_chunks(b"A", pairs, 100)

    def test_multiply_divide_of_the_graphics(self):
        # a * b / c for c > 0 where the quotient fits in 32 bits: the one-MUL,
        # four-MUL, 16-bit and 32-bit divisor paths, both signs.
        values = [0, 1, -1, 7, -7, 639, -480, 32767, -32768, 65535, -65536, 100000, -2000000, 0x7FFFFFFF,
                  -0x80000000]
        divisors = [1, 2, 3, 640, 65535, 65536, 65537, 1 << 20, 0x7FFFFFFF]
        triples = [(a, b, c) for a in values for b in values for c in divisors
                   if -(1 << 31) <= (a * b) // c < (1 << 31) and -(1 << 31) <= -((-(a * b)) // c) < (1 << 31)]
        self.same_in_chunks(b"D", [b"".join((v & 0xFFFFFFFF).to_bytes(4, "little") for v in t) for t in triples], 80)

    def test_message_formatter(self):
        cases = [
            (162, 1, b"%d %d %d %d %d %d %d %d"),
            (5, 1, b"%d%d%d%d"),
            (1, 1, b"%d"),
            (162, 1, b"%c%c%c %% %x %"),
            (162, 0, b"%s|%s|%s|%s|%s|%s|%s|%s"),
            (12, 0, b"ab%scd%sef%s"),
            (162, 0, b"FEHLER: %s" + b"y" * 150),
        ]
        for capacity, numbers, text in cases:
            with self.subTest(text=text, capacity=capacity):
                self.same(request(b"M", 0, bytes([capacity, numbers]) + text + b"\0"))

    def test_tail_splitter(self):
        for text in (b"", b" /S 6:63:0:0 /B 4", b'  "a b"c  "d', b"\tx\ty  ", b"w " * 63, b"abc\rdef",
                     b'""', b"x" * 127):
            with self.subTest(text=text):
                self.same(request(b"T", 0, tail(text)))
        self.same(request(b"T", 0, bytes([200]) + b"k" * 127))  # a length past the tail's end

    def test_option_scanner(self):
        for text in (b" /S 6:63:0:0 /B 4", b" /s1 /b", b" /GRCT /x", b" /?", b" -s /z", b" /S/B /L", b" s /",
                     b" /S", b" //", b" /L pal.dat /E/D /P"):
            with self.subTest(text=text):
                self.same(request(b"O", 0, tail(text)))

    def test_graphics_geometry(self):
        def op(kind, *values):
            values = list(values) + [0] * (5 - len(values))
            return bytes([kind]) + b"".join((v & 0xFFFF).to_bytes(2, "little") for v in values)
        shapes = [
            op(5, 15), op(0, 0, 0, 639, 479), op(0, 639, 0, 0, 479), op(0, 10, 10, 300, 11), op(0, -50, 20, 700, 400),
            op(1, 5, 5, 100, 50), op(6, 4), op(2, -10, -10, 20, 20), op(2, 600, 470, 700, 500),
            op(3, 320, 240, 100), op(3, 0, 0, 30), op(3, 320, 240, 1),
            op(4, 320, 240, 0, 90, 100), op(4, 320, 240, 45, 300, 150), op(4, 100, 100, 350, 10, 60),
            op(4, 320, 240, 0, 360, 200), op(0, -2000, -1000, 2500, 1500), op(3, 320, 240, 32767),
            op(0, 32767, 100, -32768, 300), op(0, 5, -32768, 7, 32767),
        ]
        self.same_in_chunks(b"G", shapes, 2)


if __name__ == "__main__":
    unittest.main()
