"""The start-up's processor check, on an emulated x86 in real mode.

KROMAT.COM's compiled code is 386 code, so its first instructions must
refuse an 8086 or a 286 with a one-line message and status 1. DOSBox only
emulates 386 and later, so this runs the real KROMAT.COM image in the
Unicorn CPU emulator instead and makes PUSHF report the flag bits 12-15 the
way each processor does: always set on an 8086, always clear on a 286 in
real mode, settable on a 386. On the 386 the start-up must reach the C++
start with the upper half of ESP cleared and the bss zeroed.
"""

import subprocess
import sys
import unittest

try:
    import unicorn
except ImportError:  # Debian's package, when another Python runs the tests
    sys.path.append("/usr/lib/python3/dist-packages")
    import unicorn
from unicorn import x86_const as x86

from harness import build_dir

SEGMENT = 0x1000
BASE = SEGMENT * 16
GARBAGE = 0xAA
CPU_MESSAGE = b"Dieses Programm ben\x94tigt einen 386er Prozessor!\r\n"
PUSHF = 0x9C
HIGH_FLAGS = 0xF000


def symbols():
    out = subprocess.run(["nm", str(build_dir() / "kromat_dos.elf")], capture_output=True, text=True,
                         check=True).stdout
    return {line.split()[2]: int(line.split()[0], 16) for line in out.splitlines() if len(line.split()) == 3}


def start_up(cpu):
    """Runs KROMAT.COM from 100h until it ends or reaches dos_start."""
    names = symbols()
    image = (build_dir() / "KROMAT.COM").read_bytes()
    uc = unicorn.Uc(unicorn.UC_ARCH_X86, unicorn.UC_MODE_16)
    uc.mem_map(0, 0x100000)
    uc.mem_write(BASE, bytes([GARBAGE]) * 0x10000)
    uc.mem_write(BASE + 0x100, image)
    for reg in (x86.UC_X86_REG_CS, x86.UC_X86_REG_DS, x86.UC_X86_REG_ES, x86.UC_X86_REG_SS):
        uc.reg_write(reg, SEGMENT)
    uc.reg_write(x86.UC_X86_REG_ESP, 0x5A5A0000 | 0xFFFE)  # DOS leaves the upper half undefined
    outcome = {"text": b"", "status": None, "reached": False, "esp": None}
    patch_pushed = [False]

    def on_code(uc, address, size, _):
        if patch_pushed[0]:
            # The word PUSHF just stored: bits 12-15 as this processor has them.
            sp = BASE + uc.reg_read(x86.UC_X86_REG_SP)
            flags = int.from_bytes(uc.mem_read(sp, 2), "little")
            if cpu == "8086":
                flags |= HIGH_FLAGS
            elif cpu == "286":
                flags &= ~HIGH_FLAGS & 0xFFFF
            uc.mem_write(sp, flags.to_bytes(2, "little"))
            patch_pushed[0] = False
        if address - BASE == names["dos_start"]:
            outcome["reached"] = True
            outcome["esp"] = uc.reg_read(x86.UC_X86_REG_ESP)
            outcome["bss"] = bytes(uc.mem_read(BASE + names["__bss_start"], names["_end"] - names["__bss_start"]))
            uc.emu_stop()
            return
        if uc.mem_read(address, 1)[0] == PUSHF:
            patch_pushed[0] = True

    def on_interrupt(uc, number, _):
        ah = uc.reg_read(x86.UC_X86_REG_AH)
        if number != 0x21:
            raise AssertionError("interrupt %02Xh before the processor check ended" % number)
        if ah == 0x09:
            at = BASE + uc.reg_read(x86.UC_X86_REG_DX)
            text = bytes(uc.mem_read(at, 200))
            outcome["text"] += text[:text.index(b"$")]
        elif ah == 0x4C:
            outcome["status"] = uc.reg_read(x86.UC_X86_REG_AL)
            uc.emu_stop()
        else:
            raise AssertionError("DOS function %02Xh before the processor check ended" % ah)

    uc.hook_add(unicorn.UC_HOOK_CODE, on_code)
    uc.hook_add(unicorn.UC_HOOK_INTR, on_interrupt)
    uc.emu_start(BASE + 0x100, BASE + 0x10000, count=200000)
    return outcome


class ProcessorCheck(unittest.TestCase):
    def test_8086_and_286_are_refused_with_one_line(self):
        for cpu in ("8086", "286"):
            with self.subTest(cpu):
                outcome = start_up(cpu)
                self.assertFalse(outcome["reached"], "went on into the 386 code")
                self.assertEqual(outcome["text"], CPU_MESSAGE)
                self.assertEqual(outcome["status"], 1)

    def test_386_goes_on_with_clean_esp_and_zeroed_bss(self):
        outcome = start_up("386")
        self.assertTrue(outcome["reached"])
        self.assertEqual(outcome["text"], b"")
        self.assertIsNone(outcome["status"])
        self.assertEqual(outcome["esp"], 0xFFFE - 4, "upper half of ESP not cleared (or stack moved)")
        self.assertEqual(outcome["bss"], bytes(len(outcome["bss"])))


if __name__ == "__main__":
    unittest.main()
