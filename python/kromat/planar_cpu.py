"""The test picture drawn by the real DRAWTEST.COM on an emulated CPU (Unicorn),
counted: instructions, OUT instructions, video memory reads and writes. A
benchmark figure that does not vary from run to run, beside the DOSBox timing.

The machine around the CPU is only what DRAWTEST.COM needs: a PSP with an
empty environment and command tail, INT 10h AH=0Fh (video mode) and AH=00h
(mode set), INT 21h AH=4Ch (end), and a stand-in VGA behind ports 3C4h/3C5h
and 3CEh/3CFh and video memory at A000h: four planes, the latches, set/reset,
enable set/reset, function select and rotation, read map select, write modes
0 to 3, bit mask and map mask, written from the VGA's register descriptions.

    PYTHONPATH=python python3 -m kromat.planar_cpu     (prints the figures)

DOSBox 0.74's normal core at fixed cycles charges about one cycle per
instruction and per byte of a string instruction, and about 14.3 per OUT, so
instructions + string bytes + 13.3 x OUTs estimates its cycles.
"""

from kromat.build import build_dir
from kromat.cpu import BASE, load_com, psp, unicorn, x86
from kromat.state import STATE_PLANE_SIZE, planes_to_framebuffer

ENVIRONMENT_SEGMENT = 0x0F00
VIDEO_MEMORY = 0xA0000
VIDEO_WINDOW = 0x10000
EXTRA_CYCLES_PER_OUT = 13.3
CYCLES_PER_TICK = 1098508  # at cycles=fixed 20000 (18.2 ticks a second)
INSTRUCTION_LIMIT = 50_000_000

# Ports and register indices of the VGA.
SEQUENCER_INDEX, SEQUENCER_DATA = 0x3C4, 0x3C5
GRAPHICS_INDEX, GRAPHICS_DATA = 0x3CE, 0x3CF
MAP_MASK = 2
SET_RESET, ENABLE_SET_RESET, DATA_ROTATE, READ_MAP, GRAPHICS_MODE, BIT_MASK = 0, 1, 3, 4, 5, 8

REP_PREFIXES = (0xF2, 0xF3)


class StandInVga:
    """Planar video memory of mode 12h and the registers that shape a write."""

    def __init__(self):
        self.set_mode()
        self.reads = self.writes = self.outs = 0

    def set_mode(self):
        # What a mode set leaves: cleared planes, the graphics controller
        # at its reset values (write mode 0, full bit mask), all planes on.
        self.planes = [bytearray(STATE_PLANE_SIZE) for _ in range(4)]
        self.latches = [0, 0, 0, 0]
        self.graphics = [0] * 9
        self.graphics[BIT_MASK] = 0xFF
        self.graphics_index = 0
        self.sequencer = [0, 0, 0x0F, 0, 0]
        self.sequencer_index = 0

    # ---- ports
    def out(self, port, size, value):
        self.outs += 1
        if size == 2:
            self.out(port, 1, value & 0xFF)
            self.outs -= 1
            self.out(port + 1, 1, value >> 8)
            self.outs -= 1
            return
        if port == GRAPHICS_INDEX:
            self.graphics_index = value & 0x0F
        elif port == GRAPHICS_DATA:
            if self.graphics_index < len(self.graphics):
                self.graphics[self.graphics_index] = value
        elif port == SEQUENCER_INDEX:
            self.sequencer_index = value & 0x07
        elif port == SEQUENCER_DATA:
            if self.sequencer_index < len(self.sequencer):
                self.sequencer[self.sequencer_index] = value
        else:
            raise AssertionError("OUT to port %03Xh" % port)

    def inp(self, port):
        # The index ports read back the index, as a VGA's do.
        if port == GRAPHICS_INDEX:
            return self.graphics_index
        if port == SEQUENCER_INDEX:
            return self.sequencer_index
        if port == GRAPHICS_DATA and self.graphics_index < len(self.graphics):
            return self.graphics[self.graphics_index]
        if port == SEQUENCER_DATA and self.sequencer_index < len(self.sequencer):
            return self.sequencer[self.sequencer_index]
        raise AssertionError("IN from port %03Xh" % port)

    # ---- video memory (read mode 0)
    def read(self, offset):
        if offset >= STATE_PLANE_SIZE:
            raise AssertionError("video memory read at A000:%04Xh, beyond the screen" % offset)
        self.reads += 1
        self.latches = [plane[offset] for plane in self.planes]
        return self.planes[self.graphics[READ_MAP] & 3][offset]

    def write(self, offset, value):
        if offset >= STATE_PLANE_SIZE:
            raise AssertionError("video memory write at A000:%04Xh, beyond the screen" % offset)
        self.writes += 1
        g = self.graphics
        rotate = g[DATA_ROTATE] & 7
        function = (g[DATA_ROTATE] >> 3) & 3
        rotated = ((value >> rotate) | (value << (8 - rotate))) & 0xFF
        mode = g[GRAPHICS_MODE] & 3
        mask = g[BIT_MASK]
        if mode == 3:
            mask &= rotated
        for p in range(4):
            if not self.sequencer[MAP_MASK] & (1 << p):
                continue
            latch = self.latches[p]
            if mode == 1:
                self.planes[p][offset] = latch
                continue
            if mode == 0:
                data = (0xFF if g[SET_RESET] & (1 << p) else 0) if g[ENABLE_SET_RESET] & (1 << p) else rotated
            elif mode == 2:
                data = 0xFF if value & (1 << p) else 0
            else:
                data = 0xFF if g[SET_RESET] & (1 << p) else 0
            if function == 1:
                data &= latch
            elif function == 2:
                data |= latch
            elif function == 3:
                data ^= latch
            self.planes[p][offset] = (data & mask) | (latch & ~mask & 0xFF)

    def framebuffer(self):
        """640*480 colour numbers, row by row."""
        return planes_to_framebuffer(self.planes)


class Run:
    """What one emulated run of a program counted while drawing."""

    def __init__(self):
        self.instructions = 0
        self.string_bytes = 0
        self.status = None
        self.mode = 0x03
        self.vga = StandInVga()

    @property
    def cycles(self):
        return self.instructions + self.string_bytes + EXTRA_CYCLES_PER_OUT * self.vga.outs

    @property
    def ticks(self):
        return self.cycles / CYCLES_PER_TICK


def run_program(name="DRAWTEST.COM", tail=b""):
    """Runs a .COM of the build directory; counts from the switch into mode
    12h to the end of the program."""
    image = (build_dir() / name).read_bytes()
    # Video memory at A0000h is the stand-in VGA's, not mapped memory.
    uc = load_com(image, psp(tail, ENVIRONMENT_SEGMENT),
                  memory=((0, VIDEO_MEMORY), (VIDEO_MEMORY + VIDEO_WINDOW, 0x100000 - VIDEO_MEMORY - VIDEO_WINDOW)))
    uc.mem_write(ENVIRONMENT_SEGMENT * 16, bytes(8))  # no strings, no program path

    run = Run()
    vga = run.vga
    counting = [False]
    last = [None]

    # Unicorn drops what a callback raises: keep the first fault, stop, and
    # raise it once the emulation has returned.
    faults = []

    def guarded(callback):
        def call(uc, *arguments):
            try:
                return callback(uc, *arguments)
            except AssertionError as fault:
                faults.append(fault)
                uc.emu_stop()
                return 0
        return call

    def on_code(uc, address, size, _):
        if not counting[0]:
            return
        if address == last[0] and uc.mem_read(address, 1)[0] in REP_PREFIXES:
            run.string_bytes += 1  # one more round of the same string instruction
        else:
            run.instructions += 1
        last[0] = address

    @guarded
    def on_interrupt(uc, number, _):
        ah = uc.reg_read(x86.UC_X86_REG_AH)
        al = uc.reg_read(x86.UC_X86_REG_AL)
        if number == 0x10 and ah == 0x0F:
            uc.reg_write(x86.UC_X86_REG_AX, 80 << 8 | run.mode)
            uc.reg_write(x86.UC_X86_REG_BH, 0)
        elif number == 0x10 and ah == 0x00:
            run.mode = al & 0x7F
            vga.set_mode()
            counting[0] = run.mode == 0x12
        elif number == 0x21 and ah == 0x4C:
            run.status = al
            uc.emu_stop()
        else:
            raise AssertionError("INT %02Xh AH=%02Xh" % (number, ah))

    @guarded
    def on_out(uc, port, size, value, _):
        vga.out(port, size, value)

    @guarded
    def on_in(uc, port, size, _):
        return vga.inp(port)

    @guarded
    def mmio_read(uc, offset, size, _):
        return sum(vga.read(offset + i) << (8 * i) for i in range(size))

    @guarded
    def mmio_write(uc, offset, size, value, _):
        for i in range(size):
            vga.write(offset + i, (value >> (8 * i)) & 0xFF)

    uc.mmio_map(VIDEO_MEMORY, VIDEO_WINDOW, mmio_read, None, mmio_write, None)
    uc.hook_add(unicorn.UC_HOOK_CODE, on_code)
    uc.hook_add(unicorn.UC_HOOK_INTR, on_interrupt)
    uc.hook_add(unicorn.UC_HOOK_INSN, on_out, None, 1, 0, x86.UC_X86_INS_OUT)
    uc.hook_add(unicorn.UC_HOOK_INSN, on_in, None, 1, 0, x86.UC_X86_INS_IN)
    uc.emu_start(BASE + 0x100, BASE + 0x10000, count=INSTRUCTION_LIMIT)
    if faults:
        raise faults[0]
    if run.status is None:
        raise AssertionError("%s did not end within %d instructions" % (name, INSTRUCTION_LIMIT))
    return run


def main():
    run = run_program()
    print("exit status %d" % run.status)
    print("instructions %d, string bytes %d, OUTs %d" % (run.instructions, run.string_bytes, run.vga.outs))
    print("video memory reads %d, writes %d" % (run.vga.reads, run.vga.writes))
    print("estimated DOSBox cycles %d, ticks at 20,000 cycles %.2f" % (run.cycles, run.ticks))


if __name__ == "__main__":
    main()
