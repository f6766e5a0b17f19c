"""A .COM program of the build directory on an emulated x86 in real mode
(Unicorn, Debian's python3-unicorn), as DOS loads it: PSP and image in one
segment, CS=DS=ES=SS, SP at the top. For the processor and gate tests and
the benchmark's count of the test picture."""

import unicorn  # Debian's python3-unicorn (the build puts its folder on PYTHONPATH)
from unicorn import x86_const as x86

SEGMENT = 0x1000
BASE = SEGMENT * 16
SEGMENT_REGISTERS = (x86.UC_X86_REG_CS, x86.UC_X86_REG_DS, x86.UC_X86_REG_ES, x86.UC_X86_REG_SS)


def psp(tail=b"", environment_segment=0):
    """The 256 bytes of a PSP: INT 20h at 0, the environment segment at 2Ch,
    the command tail with its length at 80h and a CR behind it."""
    block = bytearray(0x100)
    block[0:2] = b"\xCD\x20"
    block[0x2C:0x2E] = environment_segment.to_bytes(2, "little")
    block[0x80] = len(tail)
    block[0x81:0x81 + len(tail) + 1] = tail + b"\r"
    return bytes(block)


def load_com(image, psp_bytes, memory=((0, 0x100000),), esp=0xFFFE):
    """A machine with `memory` mapped (start, size pairs), the PSP at
    SEGMENT:0 and the image at SEGMENT:100h, ready to run from there."""
    uc = unicorn.Uc(unicorn.UC_ARCH_X86, unicorn.UC_MODE_16)
    for start, size in memory:
        uc.mem_map(start, size)
    uc.mem_write(BASE, psp_bytes + image)
    for reg in SEGMENT_REGISTERS:
        uc.reg_write(reg, SEGMENT)
    uc.reg_write(x86.UC_X86_REG_ESP, esp)
    return uc
