# Entry points of the DOS subset: start-up from the boot sector, the
# interrupt handlers it installs (INT 20h, 21h, 16h, 08h, 1Bh, the default
# 23h and 24h, and stubs that report interrupts it does not serve), the
# start of a program and the way back to the runner when a program ends.
#
# The kernel lives in one segment (CS=DS=SS=ES=KERNEL_SEGMENT, origin 0).
# Each handler saves what it needs with CS: overrides, then switches to a
# stack of its own in the kernel segment before it calls C++:
#   dos_stack    INT 20h/21h (DOS itself is not re-entered: a program's
#                INT 23h handler runs after the kernel has left its call)
#   key_stack    INT 16h, when a program waits for a key with none left
#   timer_stack  INT 08h, when the watchdog ends the run
#   misc_stack   the stubs of unserved interrupts

#include "platform/regs_layout.h"

    .code16

    KERNEL_SEGMENT = 0x1000
    MAIN_STACK_TOP = 0xFFF0
    IVT_INT23 = 0x23 * 4

    ACTION_RETURN = 0
    ACTION_CTRL_C = 1
    ACTION_TERMINATE = 2
    TERMINATION_CTRL_C = 1

    .section .text.kernel_start,"ax"
    .globl _start
_start:
    cli
    mov     %cs, %ax
    mov     %ax, %ds
    mov     %ax, %es
    mov     %ax, %ss
    mov     $MAIN_STACK_TOP, %esp
    sti
    cld
    mov     $__bss_start, %di
    mov     $_end, %cx
    sub     %di, %cx
    xor     %al, %al
    rep stosb
    calll   kernel_main
.Lhalt:
    hlt
    jmp     .Lhalt

# Switches from the caller's stack to kernel stack \stack; the caller's
# SS:SP go to \saved_ss/\saved_sp.
.macro ENTER_KERNEL stack, saved_ss, saved_sp
    mov     %ss, %cs:\saved_ss
    mov     %sp, %cs:\saved_sp
    mov     %cs, %ax
    mov     %ax, %ds
    mov     %ax, %es
    cli
    mov     %ax, %ss
    mov     $\stack + STACK_SIZE, %esp
    sti
    cld
.endm

.macro LEAVE_KERNEL saved_ss, saved_sp
    cli
    mov     %cs:\saved_ss, %ss
    mov     %cs:\saved_sp, %sp
.endm

    STACK_SIZE = 2048

# ------------------------------------------------------------------ INT 21h
# dos_frame (C++: DosFrame): ax bx cx dx si di bp ds es flags ip cs
    .section .text.int21,"ax"
    .globl int21_entry
int21_entry:
    mov     %ax, %cs:dos_frame+0
    mov     %bx, %cs:dos_frame+2
    mov     %cx, %cs:dos_frame+4
    mov     %dx, %cs:dos_frame+6
    mov     %si, %cs:dos_frame+8
    mov     %di, %cs:dos_frame+10
    mov     %bp, %cs:dos_frame+12
    mov     %ds, %cs:dos_frame+14
    mov     %es, %cs:dos_frame+16
    mov     %sp, %bp
    mov     0(%bp), %ax
    mov     %ax, %cs:dos_frame+20       # IP
    mov     2(%bp), %ax
    mov     %ax, %cs:dos_frame+22       # CS
    mov     4(%bp), %ax
    mov     %ax, %cs:dos_frame+18       # flags
    ENTER_KERNEL dos_stack, dos_caller_ss, dos_caller_sp
    calll   dos_dispatch
    LEAVE_KERNEL dos_caller_ss, dos_caller_sp
    cmp     $ACTION_CTRL_C, %al
    je      .Lctrl_c
    cmp     $ACTION_TERMINATE, %al
    je      return_to_runner
    mov     %sp, %bp
    mov     %cs:dos_frame+18, %ax
    mov     %ax, 4(%bp)                 # flags (carry) back to the caller
    mov     %cs:dos_frame+0, %ax
    mov     %cs:dos_frame+2, %bx
    mov     %cs:dos_frame+4, %cx
    mov     %cs:dos_frame+6, %dx
    mov     %cs:dos_frame+8, %si
    mov     %cs:dos_frame+10, %di
    mov     %cs:dos_frame+12, %bp
    mov     %cs:dos_frame+16, %es
    mov     %cs:dos_frame+14, %ds
    iret

# Ctrl-C found: INT 23h is called on the program's stack with the registers
# of the interrupted call (dos_entry_frame). If the handler returns with SP
# unchanged (IRET), the call is made again; if SP differs (RETF), the word
# left on the stack is dropped, and CF set aborts the program.
.Lctrl_c:
    mov     %cs:dos_entry_frame+0, %ax
    mov     %cs:dos_entry_frame+2, %bx
    mov     %cs:dos_entry_frame+4, %cx
    mov     %cs:dos_entry_frame+6, %dx
    mov     %cs:dos_entry_frame+8, %si
    mov     %cs:dos_entry_frame+10, %di
    mov     %cs:dos_entry_frame+12, %bp
    mov     %cs:dos_entry_frame+16, %es
    mov     %cs:dos_entry_frame+14, %ds
    mov     %sp, %cs:sp_before_int23
    sti
    pushf
    cli
    lcall   *%cs:int23_call_vector
    pushf
    popw    %cs:flags_after_int23
    cmp     %sp, %cs:sp_before_int23
    je      int21_entry                 # IRET: restart the call
    add     $2, %sp
    testw   $1, %cs:flags_after_int23
    jz      int21_entry                 # RETF with CF clear: restart as well
    mov     %cs, %ax
    mov     %ax, %ds
    movb    $0, exit_code
    movb    $TERMINATION_CTRL_C, exit_type
    jmp     return_to_runner

# ------------------------------------------------------------------ INT 20h
    .section .text.int20,"ax"
    .globl int20_entry
int20_entry:
    mov     %cs, %ax
    mov     %ax, %ds
    movb    $0, exit_code
    movb    $0, exit_type
    jmp     return_to_runner

# ---------------------------------------------------- starting and ending
# exec_program(psp segment in AX): runs the .COM loaded at psp:0100h with
# SS:SP = psp:FFFEh (the word there, 0, sends a RET to the INT 20h at
# psp:0000h). Returns when the program has ended (exit_code, exit_type).
    .section .text.exec,"ax"
    .globl exec_program
exec_program:
    pushl   %ebx
    pushl   %esi
    pushl   %edi
    pushl   %ebp
    mov     %esp, runner_esp
    cli
    mov     %ax, %ss
    mov     $0xFFFE, %esp
    sti
    mov     %ax, %ds
    mov     %ax, %es
    push    %ax
    push    $0x100
    mov     %ax, %dx
    xor     %eax, %eax
    xor     %ebx, %ebx
    mov     $0x00FF, %ecx
    movzwl  %dx, %edx
    mov     $0x0100, %esi
    mov     $0xFFFE, %edi
    mov     $0x091C, %ebp
    lret

# Back on the runner's stack, as if exec_program returned.
    .globl return_to_runner
return_to_runner:
    cli
    mov     %cs, %ax
    mov     %ax, %ds
    mov     %ax, %es
    mov     %ax, %ss
    mov     runner_esp, %esp
    sti
    cld
    popl    %ebp
    popl    %edi
    popl    %esi
    popl    %ebx
    retl

# ------------------------------------------------------------------ INT 16h
# A read (AH=00h/10h) with no key in the buffer asks the kernel first: it
# may type a key given for later, or end the run at the key wait. Every
# other request goes straight to the BIOS.
    .section .text.int16,"ax"
    .globl int16_entry
int16_entry:
    cmp     $0x00, %ah
    je      .Lread
    cmp     $0x10, %ah
    je      .Lread
    ljmp    *%cs:bios_int16
.Lread:
    push    %ax
    add     $0x01, %ah                  # 01h/11h: is a key there?
    pushf
    cli
    lcall   *%cs:bios_int16
    pop     %ax
    jnz     .Lchain
    pushal
    push    %ds
    push    %es
    ENTER_KERNEL key_stack, key_caller_ss, key_caller_sp
    calll   keyboard_empty_at_read
    LEAVE_KERNEL key_caller_ss, key_caller_sp
    pop     %es
    pop     %ds
    popal
.Lchain:
    ljmp    *%cs:bios_int16

# ------------------------------------------------------------------ INT 08h
# The watchdog: counts timer ticks and, at the limit, ends the run from
# wherever the program is.
    .section .text.int08,"ax"
    .globl int08_entry
int08_entry:
    cmpl    $0, %cs:watchdog_ticks_left
    je      .Ltimer_chain
    decl    %cs:watchdog_ticks_left
    jz      .Lwatchdog
.Ltimer_chain:
    ljmp    *%cs:bios_int08
.Lwatchdog:
    push    %bp
    mov     %sp, %bp
    mov     2(%bp), %ax
    mov     %ax, %cs:watchdog_ip
    mov     4(%bp), %ax
    mov     %ax, %cs:watchdog_cs
    ENTER_KERNEL timer_stack, timer_caller_ss, timer_caller_sp
    mov     $0x20, %al                  # end of interrupt, so the timer goes on
    outb    %al, $0x20
    calll   watchdog_fired
.Lstop:
    hlt
    jmp     .Lstop

# ------------------------------------------------------------------ INT 1Bh
    .section .text.int1b,"ax"
    .globl int1b_entry
int1b_entry:
    movb    $1, %cs:break_flagged
    iret

# ----------------------------------------------- default INT 23h and 24h
# The default Ctrl-C handler asks DOS to abort the program (RETF, CF set).
    .section .text.int23,"ax"
    .globl int23_default
int23_default:
    stc
    lret

# Critical errors fail the call (AL=03h).
    .section .text.int24,"ax"
    .globl int24_default
int24_default:
    mov     $0x03, %al
    iret

# ----------------------------------------------- interrupts not served
# Each stub passes its vector; the kernel records the request as a failure
# of the run and the caller gets CF set, AX=0001h.
.macro UNSERVED vector
    .globl unserved_\vector
unserved_\vector:
    movb    $0x\vector, %cs:unserved_vector
    jmp     unserved_common
.endm
    .section .text.unserved,"ax"
    UNSERVED 25
    UNSERVED 26
    UNSERVED 27
    UNSERVED 29
    UNSERVED 2F
    UNSERVED 33
    UNSERVED 67
    # The CP/M-style far call at PSP:0005h.
    .globl unserved_cpm_call
unserved_cpm_call:
    movb    $0x05, %cs:unserved_vector
unserved_common:
    mov     %ax, %cs:unserved_ax
    pushal
    push    %ds
    push    %es
    ENTER_KERNEL misc_stack, misc_caller_ss, misc_caller_sp
    calll   unserved_interrupt
    LEAVE_KERNEL misc_caller_ss, misc_caller_sp
    pop     %es
    pop     %ds
    popal
    mov     $0x0001, %ax
    push    %bp
    mov     %sp, %bp
    orw     $1, 6(%bp)                  # CF in the flags the IRET takes
    pop     %bp
    iret

# ------------------------------------------------------- software interrupts
# kernel_intcall(Regs* in AX, vector in DL): the kernel's own BIOS requests,
# register layout of platform/pc.h (ax bx cx dx si di bp es, flags out).
    .section .text.kernel_intcall,"ax"
    .globl kernel_intcall
kernel_intcall:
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
    movw    REGS_ES(%bx), %ax
    movw    %ax, %es
    movw    REGS_AX(%bx), %ax
    movw    REGS_CX(%bx), %cx
    movw    REGS_DX(%bx), %dx
    movw    REGS_SI(%bx), %si
    movw    REGS_DI(%bx), %di
    movw    REGS_BP(%bx), %bp
    movw    REGS_BX(%bx), %bx
    .byte   0xCD
.Lvector:
    .byte   0x00
    pushf
    pushl   %ebx
    push    %cs
    pop     %ds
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

# ------------------------------------------------------- debug console
# debug_write(near pointer in AX, count in DX): bytes to the host.
    .section .text.debug_write,"ax"
    .globl debug_write
debug_write:
    pushl   %esi
    movzwl  %ax, %esi
    movzwl  %dx, %ecx
    mov     $DEBUG_PORT, %dx
    cld
    rep outsb
    popl    %esi
    retl

# debug_write_far(segment in AX, offset in DX, count in CX).
    .globl debug_write_far
debug_write_far:
    pushl   %esi
    push    %ds
    mov     %ax, %ds
    movzwl  %dx, %esi
    movzwl  %cx, %ecx
    mov     $DEBUG_PORT, %dx
    cld
    rep outsb
    pop     %ds
    popl    %esi
    retl

    DEBUG_PORT = 0xE9

# ------------------------------------------------------------------ data
    .section .bss.kernel_stacks,"aw",@nobits
    .p2align 4
dos_stack:   .skip STACK_SIZE
key_stack:   .skip STACK_SIZE
timer_stack: .skip STACK_SIZE
misc_stack:  .skip STACK_SIZE

    .section .bss.kernel_entry,"aw",@nobits
    .p2align 2
runner_esp:       .skip 4
dos_caller_ss:    .skip 2
dos_caller_sp:    .skip 2
key_caller_ss:    .skip 2
key_caller_sp:    .skip 2
timer_caller_ss:  .skip 2
timer_caller_sp:  .skip 2
misc_caller_ss:   .skip 2
misc_caller_sp:   .skip 2
sp_before_int23:  .skip 2
flags_after_int23: .skip 2
    .globl watchdog_ip, watchdog_cs, unserved_vector, unserved_ax
watchdog_ip:      .skip 2
watchdog_cs:      .skip 2
unserved_ax:      .skip 2
unserved_vector:  .skip 1

    .section .note.GNU-stack,"",@progbits
