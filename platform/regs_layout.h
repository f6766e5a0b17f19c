/* Where each field of the register set (struct Regs, platform/pc.h) lies,
   for the assembly that loads and stores it: the DOS side's interrupt gate
   (platform/dos/crt0.S) and the qemu tests' DOS (tests/qemu/boot/
   kernel_entry.S). pc.h checks every offset against the struct, so a field
   moved there fails the build instead of the gate. Plain defines: the
   assembler reads this file too. */
#pragma once

#define REGS_AX 0
#define REGS_BX 2
#define REGS_CX 4
#define REGS_DX 6
#define REGS_SI 8
#define REGS_DI 10
#define REGS_BP 12
#define REGS_ES 14
#define REGS_FLAGS 16
#define REGS_DS 18
#define REGS_SIZE 20
#define REGS_WORDS (REGS_SIZE / 2)
