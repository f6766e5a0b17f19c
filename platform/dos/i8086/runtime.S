# What the translated MSP430 code (python/kromat/translate86.py) needs
# besides itself: the memory words of the MSP430 registers that have no
# 8086 register, the status register as data, and the compiler's library
# routines (multiply, divide, shifts, memset, memcpy) in 8086 code.
#
# Registers as the translator maps them: r12 AX, r13 DX, r14 CX, r15 DI,
# r10 SI, r4..r9 and r11 in msp_r4..msp_r11. A 32-bit value lies in two
# registers, the low word first (r12:r13 = AX:DX); a 64-bit one in four
# (r8:r11 or r12:r15). Every routine here keeps all registers and memory
# words except its results; BX and BP are the translator's scratch.

    .code16
    .arch i8086

# The MSP430 registers that have no 8086 register (the Ctrl-C entry of
# crt0.S saves and restores them around its handler).
    .bss
    .globl msp_r4, msp_r5, msp_r6, msp_r7, msp_r8, msp_r9, msp_r11, msp_slots, msp_slots_end, msp_slot_words
msp_slots:
msp_r4: .skip 2
msp_r5: .skip 2
msp_r6: .skip 2
msp_r7: .skip 2
msp_r8: .skip 2
msp_r9: .skip 2
msp_r11: .skip 2
msp_slots_end:
    .set msp_slot_words, (msp_slots_end - msp_slots) / 2


# ------------------------------------------------------ saving registers
# A routine that keeps r10 and r9 .. rK pushes r10 (SI) and calls
# msp_save_rK, which pushes msp_r9 down to msp_rK under its return
# address; it returns through msp_restore_rK, which pops them back, then
# SI, and returns to the routine's caller. Flags are kept.
    .section .text.msp_save,"ax"
    .globl msp_save_r4, msp_save_r5, msp_save_r6, msp_save_r7, msp_save_r8, msp_save_r9
    .globl msp_restore_r4, msp_restore_r5, msp_restore_r6, msp_restore_r7, msp_restore_r8, msp_restore_r9
msp_save_r4:
    pop     %bx
    push    msp_r9
    push    msp_r8
    push    msp_r7
    push    msp_r6
    push    msp_r5
    push    msp_r4
    jmp     *%bx
msp_save_r5:
    pop     %bx
    push    msp_r9
    push    msp_r8
    push    msp_r7
    push    msp_r6
    push    msp_r5
    jmp     *%bx
msp_save_r6:
    pop     %bx
    push    msp_r9
    push    msp_r8
    push    msp_r7
    push    msp_r6
    jmp     *%bx
msp_save_r7:
    pop     %bx
    push    msp_r9
    push    msp_r8
    push    msp_r7
    jmp     *%bx
msp_save_r8:
    pop     %bx
    push    msp_r9
    push    msp_r8
    jmp     *%bx
msp_save_r9:
    pop     %bx
    push    msp_r9
    jmp     *%bx
msp_restore_r4:
    pop     msp_r4
msp_restore_r5:
    pop     msp_r5
msp_restore_r6:
    pop     msp_r6
msp_restore_r7:
    pop     msp_r7
msp_restore_r8:
    pop     msp_r8
msp_restore_r9:
    pop     msp_r9
    pop     %si
    ret

# ------------------------------------------------------------------ status
# The word pushed (PUSHF) before the call becomes the MSP430's status
# register as clang reads it: bit 0 the carry, bit 1 zero. The carry's
# sense depends on the instruction that set it: direct (add, shift),
# inverted (subtract, compare: the 8086's borrow) or "not zero" (AND, BIT,
# XOR, SXT). Flags and registers are kept.
    .section .text.msp_status,"ax"
    .globl msp_status_direct, msp_status_inverted, msp_status_notzero
msp_status_inverted:
    push    %bp
    mov     %sp, %bp
    pushf
    push    %ax
    mov     4(%bp), %ax
    xor     $1, %al
    jmp     1f
msp_status_notzero:
    push    %bp
    mov     %sp, %bp
    pushf
    push    %ax
    mov     4(%bp), %ax
    or      $1, %al
    test    $0x40, %al
    jz      1f
    and     $0xfe, %al
    jmp     1f
msp_status_direct:
    push    %bp
    mov     %sp, %bp
    pushf
    push    %ax
    mov     4(%bp), %ax
1:  and     $0x41, %ax          # carry (bit 0) and zero (bit 6)
    test    $0x40, %al
    jz      2f
    xor     $0x42, %al          # zero to bit 1
2:  mov     %ax, 4(%bp)
    pop     %ax
    popf
    pop     %bp
    ret

# ---------------------------------------------------------------- multiply
    .section .text.msp_multiply,"ax"
    .globl __mspabi_mpyi, __mspabi_mpyl, __mspabi_mpyll
# r12 * r13 -> r12 (the low 16 bits, signed or not).
__mspabi_mpyi:
    push    %dx
    mul     %dx
    pop     %dx
    ret

# r12:r13 * r14:r15 -> r12:r13 (the low 32 bits).
__mspabi_mpyl:
    push    %si
    push    %bx
    mov     %ax, %si            # a low
    mov     %dx, %bx            # a high
    mov     %di, %ax
    mul     %si                 # a low * b high
    xchg    %ax, %bx            # BX: its low word; AX: a high
    mul     %cx                 # a high * b low
    add     %ax, %bx
    mov     %si, %ax
    mul     %cx                 # a low * b low
    add     %bx, %dx
    pop     %bx
    pop     %si
    ret

# r8:r11 * r12:r15 -> r12:r15 (the low 64 bits): every product of words
# i and j with i + j < 4, added in at word i + j.
__mspabi_mpyll:
    push    %si
    push    %bx
    push    %bp
    push    %di                 # b, high word first
    push    %cx
    push    %dx
    push    %ax
    push    msp_r11             # a
    push    %si
    push    msp_r9
    push    msp_r8
    sub     $16, %sp            # the product and room for carries
    mov     %sp, %bx            # product at 0, a at 16, b at 24
    xor     %ax, %ax
    mov     $8, %cx
    mov     %bx, %di
    push    %es
    push    %ds
    pop     %es
    cld
    rep stosw
    pop     %es
    xor     %si, %si            # 2 i
1:  xor     %di, %di            # 2 j
2:  mov     16(%bx,%si), %ax
    mulw    24(%bx,%di)
    push    %si
    add     %di, %si
    add     %ax, (%bx,%si)
    adc     %dx, 2(%bx,%si)
    adcw    $0, 4(%bx,%si)
    adcw    $0, 6(%bx,%si)
    pop     %si
    add     $2, %di
    mov     %si, %ax
    add     %di, %ax
    cmp     $8, %ax
    jb      2b
    add     $2, %si
    cmp     $8, %si
    jb      1b
    pop     %ax
    pop     %dx
    pop     %cx
    pop     %di
    add     $24, %sp
    pop     %bp
    pop     %bx
    pop     %si
    ret

# ------------------------------------------------------------------ divide
# msp_udivmod: the block at BX: N (8 bytes, low word first) at 0, D at 8,
# R at 16; CX the number of quotient bits. N becomes the quotient, R the
# remainder of N / D (R starts at zero). For a 32-bit N, N is put in the
# high half and CX is 32. Destroys AX, CX, DX, SI, DI.
    .section .text.msp_divide,"ax"
msp_udivmod:
    xor     %ax, %ax
    mov     %ax, 16(%bx)
    mov     %ax, 18(%bx)
    mov     %ax, 20(%bx)
    mov     %ax, 22(%bx)
1:  shlw    (%bx)
    rclw    2(%bx)
    rclw    4(%bx)
    rclw    6(%bx)
    rclw    16(%bx)
    rclw    18(%bx)
    rclw    20(%bx)
    rclw    22(%bx)
    mov     16(%bx), %ax
    sub     8(%bx), %ax
    mov     18(%bx), %dx
    sbb     10(%bx), %dx
    mov     20(%bx), %si
    sbb     12(%bx), %si
    mov     22(%bx), %di
    sbb     14(%bx), %di
    jc      2f                  # R < D
    mov     %ax, 16(%bx)
    mov     %dx, 18(%bx)
    mov     %si, 20(%bx)
    mov     %di, 22(%bx)
    orb     $1, (%bx)
2:  loop    1b
    ret

# Negates the 64-bit number at (BX + SI). Destroys nothing else.
msp_negate64:
    notw    (%bx,%si)
    notw    2(%bx,%si)
    notw    4(%bx,%si)
    notw    6(%bx,%si)
    addw    $1, (%bx,%si)
    adcw    $0, 2(%bx,%si)
    adcw    $0, 4(%bx,%si)
    adcw    $0, 6(%bx,%si)
    ret

# msp_divide: the 32- or 64-bit division the entries below describe in
# the block at BX (N, D, R as for msp_udivmod), CX the bits, AL bit 0:
# signed, AL bit 1: the remainder wanted. Leaves the result in N (and
# the remainder in R) with its sign. Destroys AX, CX, DX, SI, DI.
msp_divide:
    mov     %al, %ah            # AH: what is wanted; AL: the signs
    xor     %al, %al
    test    $1, %ah
    jz      2f
    testb   $0x80, 7(%bx)
    jz      1f
    mov     $0, %si
    call    msp_negate64
    xor     $3, %al             # the quotient's and the remainder's sign
1:  testb   $0x80, 15(%bx)
    jz      2f
    mov     $8, %si
    call    msp_negate64
    xor     $1, %al
2:  push    %ax
    call    msp_udivmod
    pop     %ax
    test    $2, %ah
    jz      3f
    mov     $16, %si            # the remainder, with the dividend's sign
    test    $2, %al
    jz      4f
    call    msp_negate64
    jmp     4f
3:  mov     $0, %si
    test    $1, %al
    jz      4f
    call    msp_negate64
4:  ret

# The 32-bit entries: r12:r13 / r14:r15 -> r12:r13.
    .globl __mspabi_divli, __mspabi_divul, __mspabi_remli, __mspabi_remul
__mspabi_divli:
    push    %bx
    mov     $1, %bx
    jmp     1f
__mspabi_divul:
    push    %bx
    mov     $0, %bx
    jmp     1f
__mspabi_remli:
    push    %bx
    mov     $3, %bx
    jmp     1f
__mspabi_remul:
    push    %bx
    mov     $2, %bx
1:  push    %si
    push    %di
    push    %cx
    push    %bp
    xor     %si, %si
    push    %si                 # R
    push    %si
    push    %si
    push    %si
    push    %si                 # D: 0 and r14:r15 sign-extended below
    push    %si
    push    %di
    push    %cx
    push    %dx                 # N: r12:r13 in the high half
    push    %ax
    push    %si
    push    %si
    mov     %bx, %ax
    mov     %sp, %bx
    test    $1, %al
    jz      2f
    test    %di, %di
    jns     2f
    movw    $-1, 12(%bx)
    movw    $-1, 14(%bx)
2:  mov     $32, %cx
    call    msp_divide
    test    $2, %ah
    jz      3f
    mov     16(%bx), %ax
    mov     18(%bx), %dx
    jmp     4f
3:  mov     (%bx), %ax
    mov     2(%bx), %dx
4:  add     $24, %sp
    pop     %bp
    pop     %cx
    pop     %di
    pop     %si
    pop     %bx
    ret

# The 64-bit entries: r8:r11 / r12:r15 -> r12:r15.
    .globl __mspabi_divlli, __mspabi_divull, __mspabi_remlli, __mspabi_remull
__mspabi_divlli:
    push    %bx
    mov     $1, %bx
    jmp     1f
__mspabi_divull:
    push    %bx
    mov     $0, %bx
    jmp     1f
__mspabi_remlli:
    push    %bx
    mov     $3, %bx
    jmp     1f
__mspabi_remull:
    push    %bx
    mov     $2, %bx
1:  push    %si
    push    %bp
    sub     $8, %sp             # R
    push    %di                 # D
    push    %cx
    push    %dx
    push    %ax
    push    msp_r11             # N
    push    %si
    push    msp_r9
    push    msp_r8
    mov     %bx, %ax
    mov     %sp, %bx
    mov     $64, %cx
    call    msp_divide
    mov     $0, %si
    test    $2, %ah
    jz      2f
    mov     $16, %si
2:  mov     (%bx,%si), %ax
    mov     2(%bx,%si), %dx
    mov     4(%bx,%si), %cx
    mov     6(%bx,%si), %di
    add     $24, %sp
    pop     %bp
    pop     %si
    pop     %bx
    ret

# i8086_multiply_divide(a, b, c, remainder): a * b / c with the product in
# 64 bits, as IMUL and IDIV do it on the 386: the quotient truncated
# towards zero (it must fit in 32 bits), the remainder with the product's
# sign in *remainder; for c > 0. a in r12:r13, b in r14:r15, c and the
# pointer on the stack. One MUL and one DIV when |a|, |b| and c have 16
# bits and so has the quotient; else four MULs, and four DIVs when
# c < 65536 (a screen's distances), else msp_udivmod. Keeps SI and the
# memory words.
    .globl i8086_multiply_divide
i8086_multiply_divide:
    push    %si
    push    %bp
    mov     %sp, %bp            # c at 6(bp), the pointer at 10(bp)
    sub     $26, %sp            # N at -24, D at -16, R at -8, the sign at -26
    mov     %dx, %bx
    xor     %di, %bx
    mov     %bx, -26(%bp)       # bit 15: the product is negative
    test    %dx, %dx            # |a|
    jns     1f
    neg     %dx
    neg     %ax
    sbb     $0, %dx
1:  test    %di, %di            # |b|
    jns     2f
    neg     %di
    neg     %cx
    sbb     $0, %di
2:  mov     %dx, %bx
    or      %di, %bx
    jnz     6f
    cmpw    $0, 8(%bp)          # |a| and |b| of 16 bits, c too: one MUL,
    jne     6f
    mov     6(%bp), %bx
    mul     %cx
    cmp     %bx, %dx            # and one DIV when the quotient has 16 bits
    jae     7f
    div     %bx
    mov     %ax, -24(%bp)
    xor     %ax, %ax
    mov     %ax, -22(%bp)
    mov     %dx, %si
    xor     %di, %di
    jmp     4f
7:  mov     %ax, -24(%bp)       # else the long way below
    mov     %dx, -22(%bp)
    xor     %ax, %ax
    mov     %ax, -20(%bp)
    mov     %ax, -18(%bp)
    mov     %bx, %cx
    jmp     8f
6:  mov     %ax, %si            # a low
    mov     %dx, %bx            # a high
    mul     %cx                 # a low * b low
    mov     %ax, -24(%bp)
    mov     %dx, -22(%bp)
    mov     %bx, %ax
    mul     %di                 # a high * b high
    mov     %ax, -20(%bp)
    mov     %dx, -18(%bp)
    mov     %si, %ax
    mul     %di                 # a low * b high
    add     %ax, -22(%bp)
    adc     %dx, -20(%bp)
    adcw    $0, -18(%bp)
    mov     %bx, %ax
    mul     %cx                 # a high * b low
    add     %ax, -22(%bp)
    adc     %dx, -20(%bp)
    adcw    $0, -18(%bp)
    mov     6(%bp), %cx
    cmpw    $0, 8(%bp)
    jne     3f
8:  xor     %dx, %dx            # 64 / 16 bits, a word at a time from the top
    mov     -18(%bp), %ax
    div     %cx
    mov     %ax, -18(%bp)
    mov     -20(%bp), %ax
    div     %cx
    mov     %ax, -20(%bp)
    mov     -22(%bp), %ax
    div     %cx
    mov     %ax, -22(%bp)
    mov     -24(%bp), %ax
    div     %cx
    mov     %ax, -24(%bp)
    mov     %dx, %si            # the remainder
    xor     %di, %di
    jmp     4f
3:  mov     %cx, -16(%bp)       # D: c
    mov     8(%bp), %ax
    mov     %ax, -14(%bp)
    xor     %ax, %ax
    mov     %ax, -12(%bp)
    mov     %ax, -10(%bp)
    lea     -24(%bp), %bx
    mov     $64, %cx
    call    msp_udivmod
    mov     -8(%bp), %si
    mov     -6(%bp), %di
4:  mov     -24(%bp), %ax       # the quotient
    mov     -22(%bp), %dx
    testb   $0x80, -25(%bp)
    jz      5f
    neg     %dx
    neg     %ax
    sbb     $0, %dx
    neg     %di
    neg     %si
    sbb     $0, %di
5:  mov     10(%bp), %bx
    mov     %si, (%bx)
    mov     %di, 2(%bx)
    mov     %bp, %sp
    pop     %bp
    pop     %si
    ret

# The 16-bit entries: r12 / r13 -> r12. A zero divisor (and -32768 / -1)
# is the processor's divide fault, as in C it is undefined.
    .globl __mspabi_divi, __mspabi_divu, __mspabi_remi, __mspabi_remu
__mspabi_divi:
    push    %dx
    push    %bx
    mov     %dx, %bx
    cwd
    idiv    %bx
    pop     %bx
    pop     %dx
    ret
__mspabi_divu:
    push    %dx
    push    %bx
    mov     %dx, %bx
    xor     %dx, %dx
    div     %bx
    pop     %bx
    pop     %dx
    ret
__mspabi_remi:
    push    %dx
    push    %bx
    mov     %dx, %bx
    cwd
    idiv    %bx
    mov     %dx, %ax
    pop     %bx
    pop     %dx
    ret
__mspabi_remu:
    push    %dx
    push    %bx
    mov     %dx, %bx
    xor     %dx, %dx
    div     %bx
    mov     %dx, %ax
    pop     %bx
    pop     %dx
    ret

# ------------------------------------------------------------------ shifts
# r12 (r12:r13) shifted by r13 (r14) bits.
    .section .text.msp_shift,"ax"
    .globl __mspabi_slli, __mspabi_srai, __mspabi_srli, __mspabi_slll, __mspabi_sral, __mspabi_srll
__mspabi_slli:
    push    %cx
    mov     %dl, %cl
    shl     %cl, %ax
    pop     %cx
    ret
__mspabi_srai:
    push    %cx
    mov     %dl, %cl
    sar     %cl, %ax
    pop     %cx
    ret
__mspabi_srli:
    push    %cx
    mov     %dl, %cl
    shr     %cl, %ax
    pop     %cx
    ret
__mspabi_slll:
    jcxz    2f
    push    %cx
1:  shl     %ax
    rcl     %dx
    loop    1b
    pop     %cx
2:  ret
__mspabi_sral:
    jcxz    2f
    push    %cx
1:  sar     %dx
    rcr     %ax
    loop    1b
    pop     %cx
2:  ret
__mspabi_srll:
    jcxz    2f
    push    %cx
1:  shr     %dx
    rcr     %ax
    loop    1b
    pop     %cx
2:  ret

# -------------------------------------------------------- memset, memcpy
# memset(r12 destination, r13 value, r14 count) -> r12; memcpy and
# memmove(r12 destination, r13 source, r14 count) -> r12. ES is DS.
    .section .text.msp_memory,"ax"
    .globl memset, memcpy, memmove
memset:
    push    %di
    push    %cx
    mov     %ax, %di
    xchg    %ax, %dx
    cld
    rep stosb
    xchg    %ax, %dx
    pop     %cx
    pop     %di
    ret
memmove:
    cmp     %dx, %ax
    jbe     memcpy              # destination below the source: forwards
    push    %si
    push    %di
    push    %cx
    mov     %dx, %si
    mov     %ax, %di
    add     %cx, %si
    add     %cx, %di
    dec     %si
    dec     %di
    std
    rep movsb
    cld
    pop     %cx
    pop     %di
    pop     %si
    ret
memcpy:
    push    %si
    push    %di
    push    %cx
    mov     %dx, %si
    mov     %ax, %di
    cld
    rep movsb
    pop     %cx
    pop     %di
    pop     %si
    ret

    .section .note.GNU-stack,"",@progbits
