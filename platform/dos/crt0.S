# Start-up of KROMAT.COM and the other .COM programs of the project, and the
# software-interrupt gate of the PC seam.
#
# DOS enters a .COM at 100h with CS=DS=ES=SS = PSP segment. The compiled code
# is 386 code (32-bit operand prefixes), so the CPU is checked first with
# 8086 instructions only.

#include "platform/regs_layout.h"

    .code16

    .section .text.startup_entry,"ax"
    .globl _start
_start:
    # 8086: flag bits 12-15 cannot be cleared. 286 real mode: they cannot be set.
    pushf
    pop     %ax
    mov     %ax, %cx
    and     $0x0fff, %ax
    push    %ax
    popf
    pushf
    pop     %ax
    and     $0xf000, %ax
    cmp     $0xf000, %ax
    je      .Lold_cpu
    mov     %cx, %ax
    or      $0xf000, %ax
    push    %ax
    popf
    pushf
    pop     %ax
    push    %cx
    popf
    and     $0xf000, %ax
    jz      .Lold_cpu

    # 386 or later from here on. The upper half of ESP must be zero, since
    # the compiler addresses locals through ESP.
    movzwl  %sp, %esp
    cld
    mov     $__bss_start, %di
    mov     $_end, %cx
    sub     %di, %cx
    xor     %al, %al
    rep stosb
    calll   dos_start           # never returns

.Lold_cpu:
    mov     $old_cpu_message, %dx
    mov     $0x09, %ah
    int     $0x21
    mov     $0x4c01, %ax
    int     $0x21

# pc_intcall(Regs* r, uint8_t vector): loads AX..DI, BP, ES and DS (0: keep
# ours) from *r, makes INT vector and stores the registers and flags back.
# BP, DS and ES are saved around the interrupt, and the direction flag is
# cleared afterwards, as the compiled code expects. The vector is patched
# into the INT instruction; the jump after the patch flushes the prefetch
# queue.
    .section .text.pc_intcall,"ax"
    .globl pc_intcall
pc_intcall:
    movb    %dl, %cs:.Lvector
    jmp     .Lpatched
.Lpatched:
    pushl   %ebp
    pushl   %ebx
    pushl   %esi
    pushl   %edi
    push    %ds
    push    %es
    pushl   %eax
    movl    %eax, %ebx
    movw    REGS_DS(%bx), %ax
    test    %ax, %ax
    jnz     .Lforeign_ds
    mov     %ds, %ax
.Lforeign_ds:
    push    %ax                 # DS for the request, loaded last
    movw    REGS_ES(%bx), %ax
    movw    %ax, %es
    movw    REGS_AX(%bx), %ax
    movw    REGS_CX(%bx), %cx
    movw    REGS_DX(%bx), %dx
    movw    REGS_SI(%bx), %si
    movw    REGS_DI(%bx), %di
    movw    REGS_BP(%bx), %bp
    movw    REGS_BX(%bx), %bx
    pop     %ds
    .byte   0xCD                # INT imm8
.Lvector:
    .byte   0x00
    pushf
    push    %ss                 # SS is ours: our DS back for the stores
    pop     %ds
    pushl   %ebx
    movl    6(%esp), %ebx
    movw    %ax, REGS_AX(%bx)
    popl    %eax
    movw    %ax, REGS_BX(%bx)
    movw    %cx, REGS_CX(%bx)
    movw    %dx, REGS_DX(%bx)
    movw    %si, REGS_SI(%bx)
    movw    %di, REGS_DI(%bx)
    movw    %bp, REGS_BP(%bx)
    movw    %es, REGS_ES(%bx)
    popw    %ax
    movw    %ax, REGS_FLAGS(%bx)
    popl    %eax
    pop     %es
    pop     %ds
    popl    %edi
    popl    %esi
    popl    %ebx
    popl    %ebp
    cld
    retl
    .size   pc_intcall, . - pc_intcall

# pc_request(vector, ax, bx, cx, dx, out), every argument in 4 bytes on the
# stack (PC_STACK_ARGUMENTS): a register set of AX..DX as given and all else
# zero, through pc_intcall, copied to *out when out is not null. The C++ of
# the same (pc_request.cpp, for the host) takes twice the bytes here. The
# pushes build the register set from its last word down to AX.
#if REGS_AX != 0 || REGS_BX != 2 || REGS_CX != 4 || REGS_DX != 6 || REGS_SI != 8 || REGS_DI != 10 || \
    REGS_BP != 12 || REGS_ES != 14 || REGS_FLAGS != 16 || REGS_DS != 18 || REGS_SIZE != 20
#error "pc_request pushes the register set in the order of regs_layout.h"
#endif
    .section .text.pc_request,"ax"
    .globl pc_request
pc_request:
    pushl   %esi
    pushl   %edi
    xorl    %eax, %eax
    pushl   %eax                # flags, DS (0: ours)
    pushl   %eax                # BP, ES
    pushl   %eax                # SI, DI
    pushw   40(%esp)            # DX: the arguments begin 24 bytes up, each push moves them 2 further
    pushw   38(%esp)            # CX
    pushw   36(%esp)            # BX
    pushw   34(%esp)            # AX
    movl    %esp, %eax          # the register set
    movb    32(%esp), %dl       # the vector
    calll   pc_intcall
    movl    52(%esp), %edi      # out
    testl   %edi, %edi
    jz      1f
    movl    %esp, %esi
    mov     $REGS_WORDS, %cx    # words of the register set
    rep movsw
1:  addl    $20, %esp
    popl    %edi
    popl    %esi
    retl    $24
    .size   pc_request, . - pc_request

# break_entry: the INT 23h handler that pc_break_entry() hands out. DOS calls
# it on the program's stack with the registers of the interrupted call. It
# runs break_handler() with the segments, ESP and clear direction flag the
# compiled code needs, puts every register and the flags back and goes on to
# the handler at break_chain (segment, then offset) with the stack as DOS
# left it: a handler there that returns with RETF tells DOS by its carry
# whether to end the program, so ours must not leave its own.
    .section .text.break_entry,"ax"
    .globl break_entry
break_entry:
    pushf
    pushal
    push    %ds
    push    %es
    push    %cs
    pop     %ds
    push    %cs
    pop     %es
    movl    %esp, %ebp          # kept by the callee
    movzwl  %sp, %esp
    cld
    calll   break_handler
    movl    %ebp, %esp
    pop     %es
    pop     %ds
    popal
    popf
    pushw   %cs:break_chain     # segment
    pushw   %cs:break_chain+2   # offset
    lretw
    .size   break_entry, . - break_entry

    .section .note.GNU-stack,"",@progbits
