# Start-up of the 8086 program, its software-interrupt gate and the Ctrl-C
# entry (far memory, ports and the graphics entry are in seam.S): the seam
# of platform/pc.h for the code that python/kromat/translate86.py makes
# from clang's MSP430 output, in 8086 instructions only. Arguments come as the translated code passes them:
# r12 AX, r13 DX, r14 CX, r15 DI, then the stack; results in AX (AX:DX).
# SI and the memory words msp_r4..msp_r9 are kept; BX and BP are scratch.
#
# DOS enters a .COM at 100h with CS=DS=ES=SS = PSP segment and SP at the
# top of the segment.

#include "platform/regs_layout.h"

    .code16
    .arch i8086


    .section .text.startup_entry,"ax"
    .globl _start
_start:
    cld
    mov     $__bss_start, %di
    mov     $_end, %cx
    sub     %di, %cx
    xor     %al, %al
    rep stosb
    call    dos_start           # never returns

# pc_intcall(Regs* r, uint8_t vector): loads AX..DI, BP, ES and DS (0: keep
# ours) from *r, makes INT vector and stores the registers and flags back.
# The vector is patched into the INT instruction; the jump after the patch
# flushes the prefetch queue.
    .section .text.pc_intcall,"ax"
    .globl pc_intcall
pc_intcall:
    movb    %dl, %cs:.Lvector
    jmp     .Lpatched
.Lpatched:
    push    %bp
    push    %si
    push    %di
    push    %ds
    push    %es
    push    %ax                 # the register set
    mov     %ax, %bx
    mov     REGS_DS(%bx), %ax
    test    %ax, %ax
    jnz     .Lforeign_ds
    mov     %ds, %ax
.Lforeign_ds:
    push    %ax                 # DS for the request, loaded last
    mov     REGS_ES(%bx), %ax
    mov     %ax, %es
    mov     REGS_AX(%bx), %ax
    mov     REGS_CX(%bx), %cx
    mov     REGS_DX(%bx), %dx
    mov     REGS_SI(%bx), %si
    mov     REGS_DI(%bx), %di
    mov     REGS_BP(%bx), %bp
    mov     REGS_BX(%bx), %bx
    pop     %ds
    .byte   0xCD                # INT imm8
.Lvector:
    .byte   0x00
    pushf
    push    %ss                 # SS is ours: our DS back for the stores
    pop     %ds
    push    %bp
    push    %bx
    mov     %sp, %bp
    mov     6(%bp), %bx         # the register set (under BX, BP, flags)
    mov     %ax, REGS_AX(%bx)
    mov     %cx, REGS_CX(%bx)
    mov     %dx, REGS_DX(%bx)
    mov     %si, REGS_SI(%bx)
    mov     %di, REGS_DI(%bx)
    mov     %es, REGS_ES(%bx)
    popw    REGS_BX(%bx)
    popw    REGS_BP(%bx)
    popw    REGS_FLAGS(%bx)
    pop     %ax
    pop     %es
    pop     %ds
    pop     %di
    pop     %si
    pop     %bp
    cld
    ret
    .size   pc_intcall, . - pc_intcall

# pc_request(vector, ax, bx, cx, dx, out): vector, ax, bx and cx in AL, DX,
# CX and DI, dx and out on the stack. A register set of AX..DX as given and
# all else zero, through pc_intcall, copied to *out when out is not null.
# The pushes build the register set from its last word down to AX.
#if REGS_AX != 0 || REGS_BX != 2 || REGS_CX != 4 || REGS_DX != 6 || REGS_SI != 8 || REGS_DI != 10 || \
    REGS_BP != 12 || REGS_ES != 14 || REGS_FLAGS != 16 || REGS_DS != 18 || REGS_SIZE != 20
#error "pc_request pushes the register set in the order of regs_layout.h"
#endif
    .section .text.pc_request,"ax"
    .globl pc_request
pc_request:
    push    %si
    xor     %bx, %bx
    push    %bx                 # DS (0: ours)
    push    %bx                 # flags
    push    %bx                 # ES
    push    %bx                 # BP
    push    %bx                 # DI
    push    %bx                 # SI
    mov     %sp, %bp
    pushw   16(%bp)             # DX: the fifth argument, above SI and the return address
    push    %di                 # CX
    push    %cx                 # BX
    push    %dx                 # AX
    mov     %al, %dl            # the vector
    mov     %sp, %ax            # the register set
    call    pc_intcall
    mov     %sp, %bp
    mov     26(%bp), %di        # out
    test    %di, %di
    jz      1f
    mov     %sp, %si
    mov     $REGS_WORDS, %cx
    rep movsw
1:  add     $REGS_SIZE, %sp
    pop     %si
    ret
    .size   pc_request, . - pc_request

# break_entry: the INT 23h handler that pc_break_entry() hands out. DOS calls
# it on the program's stack with the registers of the interrupted call. It
# runs break_handler() with our segments, keeping every register and the
# memory words of the translated code (the interrupted code may be in the
# middle of using them) and the flags, and goes on to the handler at
# break_chain (segment, then offset) with the stack as DOS left it: a
# handler there that returns with RETF tells DOS by its carry whether to
# end the program, so ours must not leave its own.
    .section .text.break_entry,"ax"
    .globl break_entry
break_entry:
    pushf
    push    %ax
    push    %bx
    push    %cx
    push    %dx
    push    %si
    push    %di
    push    %bp
    push    %ds
    push    %es
    push    %cs
    pop     %ds
    push    %cs
    pop     %es
    mov     $msp_slots, %si
    mov     $msp_slot_words, %cx
1:  pushw   (%si)
    inc     %si
    inc     %si
    loop    1b
    cld
    call    break_handler
    mov     $msp_slots_end, %si
    mov     $msp_slot_words, %cx
2:  dec     %si
    dec     %si
    popw    (%si)
    loop    2b
    pop     %es
    pop     %ds
    pop     %bp
    pop     %di
    pop     %si
    pop     %dx
    pop     %cx
    pop     %bx
    pop     %ax
    popf
    pushw   %cs:break_chain     # segment
    pushw   %cs:break_chain+2   # offset
    lret
    .size   break_entry, . - break_entry

    .section .note.GNU-stack,"",@progbits
