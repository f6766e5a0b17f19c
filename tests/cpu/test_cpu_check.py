"""The start-up and the interrupt gate, on an emulated x86 in real mode.

KROMAT.COM is 8086 code (test_instruction_set.py proves it), so there is
no processor check any more: on every processor the start-up clears the
bss and calls the C++ start. This runs the real KROMAT.COM image in the
Unicorn CPU emulator with garbage all through its segment.

The compiled code relies on a clear direction flag, and a BIOS or DOS may
return with it set: a whole command line runs here against a minimal BIOS
and DOS that set it on every return, and no instruction of the compiled
code may run with it set.
"""

import subprocess
import unittest

from kromat.build import build_dir
from kromat.cpu import BASE, load_com, psp, unicorn, x86


GARBAGE = 0xAA
DIRECTION_FLAG = 0x0400


def symbols():
    out = subprocess.run(["nm", str(build_dir() / "kromat_dos.elf")], capture_output=True, text=True,
                         check=True).stdout
    return {line.split()[2]: int(line.split()[0], 16) for line in out.splitlines() if len(line.split()) == 3}


def symbol_sizes():
    out = subprocess.run(["nm", "-S", str(build_dir() / "kromat_dos.elf")], capture_output=True, text=True,
                         check=True).stdout
    return {p[3]: (int(p[0], 16), int(p[1], 16)) for p in (line.split() for line in out.splitlines()) if len(p) == 4}


def start_up():
    """Runs KROMAT.COM from 100h until it ends or reaches dos_start."""
    names = symbols()
    image = (build_dir() / "KROMAT.COM").read_bytes()
    # Garbage all through the segment (the bss must be zeroed by the start-up),
    # and the direction flag is not promised clear on entry.
    uc = load_com(image, bytes([GARBAGE]) * 0x100)
    uc.reg_write(x86.UC_X86_REG_EFLAGS, 0x0002 | DIRECTION_FLAG)
    uc.mem_write(BASE + 0x100 + len(image), bytes([GARBAGE]) * (0x10000 - 0x100 - len(image)))
    outcome = {"reached": False, "interrupts": []}

    def on_code(uc, address, size, _):
        if address - BASE == names["dos_start"]:
            outcome["reached"] = True
            outcome["sp"] = uc.reg_read(x86.UC_X86_REG_SP)
            outcome["bss"] = bytes(uc.mem_read(BASE + names["__bss_start"], names["_end"] - names["__bss_start"]))
            uc.emu_stop()

    def on_interrupt(uc, number, _):
        outcome["interrupts"].append(number)
        uc.emu_stop()

    uc.hook_add(unicorn.UC_HOOK_CODE, on_code)
    uc.hook_add(unicorn.UC_HOOK_INTR, on_interrupt)
    uc.emu_start(BASE + 0x100, BASE + 0x10000, count=200000)
    return outcome


class StartUp(unittest.TestCase):
    def test_the_start_up_zeroes_the_bss_and_calls_the_cxx_start(self):
        outcome = start_up()
        self.assertEqual(outcome["interrupts"], [], "an interrupt before the C++ start")
        self.assertTrue(outcome["reached"])
        self.assertEqual(outcome["sp"], 0xFFFE - 2, "stack moved (one return address on it)")
        self.assertEqual(outcome["bss"], bytes(len(outcome["bss"])))


CARRY_FLAG = 0x0001


def run_command_line(tail):
    """Runs KROMAT.COM with `tail` to its end against a minimal BIOS and DOS
    that leave the direction flag set on every return. Returns the exit
    status and the addresses where compiled code ran with it set."""
    image = (build_dir() / "KROMAT.COM").read_bytes()
    gate_start, gate_size = symbol_sizes()["pc_intcall"]
    uc = load_com(image, psp(tail))
    uc.mem_write(0x400 + 0x4A, bytes([80, 0]))  # BIOS data area: 80 columns, 25 rows
    uc.mem_write(0x400 + 0x84, bytes([24]))
    state = {"status": None, "returned": False, "wrong": []}

    def on_code(uc, address, size, _):
        offset = address - BASE
        if state["returned"] and not gate_start <= offset < gate_start + gate_size:
            state["returned"] = False
            if uc.reg_read(x86.UC_X86_REG_EFLAGS) & DIRECTION_FLAG:
                state["wrong"].append(offset)

    def on_interrupt(uc, number, _):
        ax = uc.reg_read(x86.UC_X86_REG_AX)
        ah = ax >> 8
        flags = uc.reg_read(x86.UC_X86_REG_EFLAGS) & ~CARRY_FLAG
        if number == 0x21 and ah == 0x4C:
            state["status"] = ax & 0xFF
            uc.emu_stop()
            return
        if number == 0x21 and ah == 0x44:
            uc.reg_write(x86.UC_X86_REG_DX, 0x0000)  # standard output is a file
        elif number == 0x21 and ah == 0x37:
            uc.reg_write(x86.UC_X86_REG_AX, 0x0000)
            uc.reg_write(x86.UC_X86_REG_DX, ord("/"))
        elif number == 0x21 and ah == 0x40:
            uc.reg_write(x86.UC_X86_REG_AX, uc.reg_read(x86.UC_X86_REG_CX))
        elif number == 0x10 and ax == 0x1A00:
            uc.reg_write(x86.UC_X86_REG_AX, 0x001A)
            uc.reg_write(x86.UC_X86_REG_BX, 0x0008)
        uc.reg_write(x86.UC_X86_REG_EFLAGS, flags | DIRECTION_FLAG)
        state["returned"] = True

    uc.hook_add(unicorn.UC_HOOK_CODE, on_code)
    uc.hook_add(unicorn.UC_HOOK_INTR, on_interrupt)
    uc.emu_start(BASE + 0x100, BASE + 0x10000, count=2000000)
    return state["status"], state["wrong"]


class InterruptGate(unittest.TestCase):
    def test_the_direction_flag_is_clear_after_every_interrupt(self):
        for tail in (b" /S 1:2:3:4 /B 5 /D /G /R /C 0 /P", b" /S 300:0:0:0", b" /z"):
            with self.subTest(tail):
                status, wrong = run_command_line(tail)
                self.assertIn(status, (0, 1), "the program did not end")
                self.assertEqual(wrong, [], "compiled code ran with DF set at these offsets")


if __name__ == "__main__":
    unittest.main()
