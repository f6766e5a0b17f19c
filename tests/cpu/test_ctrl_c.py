"""KROMAT.COM's Ctrl-C entry on an emulated x86 in real mode (Unicorn).

While /T shows the test picture, KROMAT.COM's own INT 23h entry is in the
vector. DOS calls it on the program's stack with the registers of the
interrupted INT 21h call and with whatever flags DOS's code had, which may
include a set direction flag. Here a minimal DOS notices a Ctrl-C at the
picture's check for a waiting key (INT 21h AH=0Bh) and enters the vector so,
with the text of /D still in the output buffer (standard output is a file).
The handler must give the text screen back, write the buffered text once,
put DOS's vector back and go on to DOS's handler with every register, the
flags and the stack as DOS left them; no compiled code may run with the
direction flag set, and no byte outside the program's segment may change
(the video memory of the picture aside).
"""

import subprocess
import unittest

from kromat.build import build_dir
from kromat.cpu import BASE, load_com, psp, unicorn, x86

DIRECTION_FLAG = 0x0400
INTERRUPT_FLAG = 0x0200
CARRY_FLAG = 0x0001
FLAG_BITS = 0x0FD5  # carry, parity, auxiliary, zero, sign, trap, interrupt, direction, overflow
# Where the minimal DOS keeps its code: its own INT 23h handler (which ends
# the program) and the place inside DOS that INT 23h returns to. Both hold
# INT 3, so reaching them is an interrupt the test sees.
DOS_SEGMENT = 0x0070
DOS_BREAK_HANDLER = 0x0123
DOS_AFTER_BREAK = 0x0200
BREAKPOINT = 0xCC
PROGRAM_MEMORY = range(BASE, BASE + 0x10000)
VIDEO_MEMORY = range(0xA0000, 0xC0000)
INSTRUCTION_LIMIT = 20_000_000
REGISTERS = {"AX": x86.UC_X86_REG_AX, "BX": x86.UC_X86_REG_BX, "CX": x86.UC_X86_REG_CX, "DX": x86.UC_X86_REG_DX,
             "SI": x86.UC_X86_REG_SI, "DI": x86.UC_X86_REG_DI, "BP": x86.UC_X86_REG_BP, "SP": x86.UC_X86_REG_SP,
             "DS": x86.UC_X86_REG_DS, "ES": x86.UC_X86_REG_ES, "SS": x86.UC_X86_REG_SS}


def symbols():
    out = subprocess.run(["nm", "-S", str(build_dir() / "kromat_dos.elf")], capture_output=True, text=True,
                         check=True).stdout
    return {p[3]: (int(p[0], 16), int(p[1], 16)) for p in (line.split() for line in out.splitlines()) if len(p) == 4}


def labels():
    out = subprocess.run(["nm", str(build_dir() / "kromat_dos.elf")], capture_output=True, text=True,
                         check=True).stdout
    return {p[2]: int(p[0], 16) for p in (line.split() for line in out.splitlines()) if len(p) == 3}


def outside_the_program(uc):
    """Every byte below 1 MB outside the program's segment and the video memory."""
    memory = bytes(uc.mem_read(0, 0x100000))
    return (memory[:PROGRAM_MEMORY.start] + memory[PROGRAM_MEMORY.stop:VIDEO_MEMORY.start] +
            memory[VIDEO_MEMORY.stop:])


class Machine:
    """KROMAT.COM with `tail`, standard output a file, on a VGA BIOS that
    answers what /D and /T ask, and a DOS that takes a Ctrl-C at AH=0Bh
    when `ctrl_c` (else hands out Enter at AH=07h)."""

    def __init__(self, tail, ctrl_c, entry_flags=DIRECTION_FLAG):
        self.ctrl_c = ctrl_c
        self.entry_flags = entry_flags
        self.output = b""
        self.mode = 0x03
        self.modes_set = []
        self.status = None
        self.at_dos_handler = None  # registers and flags as DOS's handler got them
        self.entry = None           # the same as DOS entered INT 23h
        self.entry_stack = None
        self.stack_at_handler = None
        self.returned_to_dos = False
        self.faults = []
        self.wrong_direction = []
        self.checking_direction = False
        image = (build_dir() / "KROMAT.COM").read_bytes()
        uc = self.uc = load_com(image, psp(tail))
        uc.mem_write(0x400 + 0x4A, bytes([80, 0]))  # BIOS data area: 80 columns, 25 rows, 16-line font
        uc.mem_write(0x400 + 0x84, bytes([24, 16, 0]))
        uc.mem_write(DOS_SEGMENT * 16 + DOS_BREAK_HANDLER, bytes([BREAKPOINT]))
        uc.mem_write(DOS_SEGMENT * 16 + DOS_AFTER_BREAK, bytes([BREAKPOINT]))
        uc.mem_write(0x23 * 4, DOS_BREAK_HANDLER.to_bytes(2, "little") + DOS_SEGMENT.to_bytes(2, "little"))
        self.before = outside_the_program(uc)
        self.entry_start, self.entry_size = symbols()["break_entry"]
        # The memory words that stand for the registers the 8086 lacks: the
        # interrupted code may be in the middle of using them.
        names = labels()
        self.slots = range(BASE + names["msp_slots"], BASE + names["msp_slots_end"])
        self.entry_slots = self.slots_at_handler = None
        uc.hook_add(unicorn.UC_HOOK_INTR, self.on_interrupt)
        uc.hook_add(unicorn.UC_HOOK_INSN, lambda uc, port, size, value, _: None, None, 1, 0, x86.UC_X86_INS_OUT)
        uc.hook_add(unicorn.UC_HOOK_INSN, lambda uc, port, size, _: 0, None, 1, 0, x86.UC_X86_INS_IN)

    def registers(self):
        return {name: self.uc.reg_read(reg) for name, reg in REGISTERS.items()}

    def flags(self):
        return self.uc.reg_read(x86.UC_X86_REG_EFLAGS) & 0xFFFF

    def run(self):
        begin = BASE + 0x100
        while True:
            self.stopped_for_break = False
            self.uc.emu_start(begin, 0x100000, count=INSTRUCTION_LIMIT)
            if self.faults:
                raise self.faults[0]
            if not self.stopped_for_break:
                return self
            # From the entry on, every instruction is watched (the drawing
            # before it ran unwatched, which is much faster).
            self.checking_direction = True
            self.uc.hook_add(unicorn.UC_HOOK_CODE, self.on_code)
            begin = self.uc.reg_read(x86.UC_X86_REG_CS) * 16 + self.uc.reg_read(x86.UC_X86_REG_IP)

    def on_code(self, uc, address, size, _):
        # The entry itself may start with DF set; the compiled code it calls may not.
        offset = address - BASE
        if address in PROGRAM_MEMORY and not self.entry_start <= offset < self.entry_start + self.entry_size:
            if self.flags() & DIRECTION_FLAG:
                self.wrong_direction.append(offset)

    def push(self, word):
        sp = (self.uc.reg_read(x86.UC_X86_REG_SP) - 2) & 0xFFFF
        self.uc.reg_write(x86.UC_X86_REG_SP, sp)
        self.uc.mem_write(self.uc.reg_read(x86.UC_X86_REG_SS) * 16 + sp, word.to_bytes(2, "little"))

    def memory_words(self):
        return bytes(self.uc.mem_read(self.slots.start, len(self.slots)))

    def stack(self, words=6):
        sp = self.uc.reg_read(x86.UC_X86_REG_SS) * 16 + self.uc.reg_read(x86.UC_X86_REG_SP)
        return bytes(self.uc.mem_read(sp, 2 * words))

    def enter_break(self):
        """INT 23h as DOS makes it inside the caller's INT 21h: the caller's
        return frame, then DOS's own, on the caller's stack, the caller's
        registers, DOS's flags."""
        uc = self.uc
        caller_flags = self.flags()
        self.push(caller_flags)
        self.push(uc.reg_read(x86.UC_X86_REG_CS))
        self.push(uc.reg_read(x86.UC_X86_REG_IP))
        self.push(self.entry_flags)
        self.push(DOS_SEGMENT)
        self.push(DOS_AFTER_BREAK)
        uc.reg_write(x86.UC_X86_REG_EFLAGS, self.entry_flags)
        self.entry_flag_bits = self.flags() & FLAG_BITS
        vector = int.from_bytes(uc.mem_read(0x23 * 4, 4), "little")
        self.entry = self.registers()
        self.entry_stack = self.stack()
        self.entry_slots = self.memory_words()
        uc.reg_write(x86.UC_X86_REG_CS, vector >> 16)
        uc.reg_write(x86.UC_X86_REG_IP, vector & 0xFFFF)
        self.stopped_for_break = True
        uc.emu_stop()

    def on_interrupt(self, uc, number, _):
        try:
            self.interrupt(uc, number)
        except AssertionError as fault:
            self.faults.append(fault)
            uc.emu_stop()

    def interrupt(self, uc, number):
        ax = uc.reg_read(x86.UC_X86_REG_AX)
        ah, al = ax >> 8, ax & 0xFF
        cs = uc.reg_read(x86.UC_X86_REG_CS)
        flags = self.flags() & ~CARRY_FLAG
        if number == 3 and cs == DOS_SEGMENT:
            ip = (uc.reg_read(x86.UC_X86_REG_IP) - 1) & 0xFFFF
            if ip == DOS_BREAK_HANDLER:
                self.at_dos_handler = (self.registers(), self.flags())
                self.stack_at_handler = self.stack()
                self.slots_at_handler = self.memory_words()
            else:
                self.returned_to_dos = True
            uc.emu_stop()  # DOS ends the program (or, after an IRET, would go on)
            return
        if number == 0x10:
            if ax == 0x1A00:
                uc.reg_write(x86.UC_X86_REG_AX, 0x001A)
                uc.reg_write(x86.UC_X86_REG_BX, 0x0008)
            elif ah == 0x0F:
                uc.reg_write(x86.UC_X86_REG_AX, 80 << 8 | self.mode)
                uc.reg_write(x86.UC_X86_REG_BH, 0)
            elif ah == 0x00:
                self.mode = al & 0x7F
                self.modes_set.append(self.mode)
            elif ah == 0x08:
                uc.reg_write(x86.UC_X86_REG_AX, 0x0720)  # a blank in light grey at the cursor
            elif ah == 0x03:
                uc.reg_write(x86.UC_X86_REG_DX, 0x0000)
            elif ah in (0x02, 0x10, 0x11, 0x12):
                pass  # cursor, palette, font and loading services: nothing to answer
            else:
                raise AssertionError("INT 10h AX=%04Xh" % ax)
        elif number == 0x21:
            if ah == 0x4C:
                self.status = al
                uc.emu_stop()
                return
            if ah == 0x44:
                uc.reg_write(x86.UC_X86_REG_DX, 0x0002)  # standard output: a disk file
            elif ah == 0x37:
                uc.reg_write(x86.UC_X86_REG_AX, 0x0000)
                uc.reg_write(x86.UC_X86_REG_DX, ord("/"))
            elif ah == 0x40:
                at = uc.reg_read(x86.UC_X86_REG_DS) * 16 + uc.reg_read(x86.UC_X86_REG_DX)
                count = uc.reg_read(x86.UC_X86_REG_CX)
                self.output += bytes(uc.mem_read(at, count))
                uc.reg_write(x86.UC_X86_REG_AX, count)
            elif ah == 0x35:
                vector = int.from_bytes(uc.mem_read(al * 4, 4), "little")
                uc.reg_write(x86.UC_X86_REG_ES, vector >> 16)
                uc.reg_write(x86.UC_X86_REG_BX, vector & 0xFFFF)
            elif ah == 0x25:
                segment, offset = uc.reg_read(x86.UC_X86_REG_DS), uc.reg_read(x86.UC_X86_REG_DX)
                uc.mem_write(al * 4, offset.to_bytes(2, "little") + segment.to_bytes(2, "little"))
            elif ah == 0x0B:
                if self.ctrl_c:
                    self.enter_break()
                    return
                uc.reg_write(x86.UC_X86_REG_AL, 0x00)
            elif ah == 0x07:
                uc.reg_write(x86.UC_X86_REG_AL, 0x0D)
            else:
                raise AssertionError("INT 21h AH=%02Xh" % ah)
        else:
            raise AssertionError("INT %02Xh" % number)
        uc.reg_write(x86.UC_X86_REG_EFLAGS, flags)


class CtrlCDuringThePicture(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The same options ended by a key: what the program writes then.
        cls.normal = Machine(b" /D /T", ctrl_c=False).run()

    def test_the_picture_ended_by_a_key_writes_its_text_and_ends(self):
        self.assertEqual(self.normal.status, 0)
        self.assertNotEqual(self.normal.output, b"")
        self.assertEqual(self.normal.modes_set, [0x12, 0x03])

    def test_the_handler_entered_with_any_flags_leaves_all_as_dos_gave_it(self):
        for name, flags in (("direction flag set", DIRECTION_FLAG), ("direction flag clear", 0),
                            ("direction, carry and interrupt flags set",
                             DIRECTION_FLAG | CARRY_FLAG | INTERRUPT_FLAG)):
            with self.subTest(name):
                run = Machine(b" /D /T", ctrl_c=True, entry_flags=flags).run()
                self.assertIsNotNone(run.entry, "no Ctrl-C check during the picture")
                self.assertIsNotNone(run.at_dos_handler, "DOS's handler was not reached")
                self.assertFalse(run.returned_to_dos)
                self.assertIsNone(run.status, "the program ended by itself")
                registers, handler_flags = run.at_dos_handler
                self.assertEqual(registers, run.entry, "registers differ at DOS's handler")
                self.assertEqual(run.stack_at_handler, run.entry_stack, "the stack differs at DOS's handler")
                self.assertEqual(run.slots_at_handler, run.entry_slots,
                                 "the register words in memory differ at DOS's handler")
                self.assertEqual(handler_flags & FLAG_BITS, run.entry_flag_bits, "flags differ at DOS's handler")
                self.assertEqual(run.wrong_direction, [], "compiled code ran with DF set at these offsets")
                self.assertEqual(run.modes_set, [0x12, 0x03], "the text screen did not come back")
                # The text of /D, still buffered when the Ctrl-C came, is written once.
                self.assertEqual(run.output, self.normal.output)
                self.assertEqual(outside_the_program(run.uc), run.before,
                                 "memory outside the program changed (the vector not put back?)")


if __name__ == "__main__":
    unittest.main()
