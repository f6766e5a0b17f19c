# The stores of the planar graphics backend (graphics_planes.cpp): VGA mode
# 12h at A000h, 80 bytes a row, 8 pixels a byte, the leftmost in bit 7.
#
# Write mode 3: the set/reset register gives the colour for all four planes,
# and the byte written says which of its 8 pixels take it; the others keep
# what the latches hold, loaded by a read of the same byte. So the whole
# bytes of a row need no read and go out in one string store; the first and
# last byte of a row are read first. Write mode 3 and the colour stay set
# from one rectangle to the next; the registers are written only when the
# colour changes, and write mode 0 comes back when the drawing is done.
# Function "replace", no rotation, all planes enabled and the bit mask FFh
# are the BIOS's settings for the mode; the bit mask is never changed.
#
# A rectangle of more than one row keeps its last byte (a rectangle within
# one byte: all of it) back as a column of that byte, until the next
# rectangle. When that one has the same colour and rows and starts in the
# same byte, the column's pixels join its first byte; else the column is
# written first. So bars side by side that share bytes (the wedge's) write
# each byte of a row once instead of once per bar.
#
# Near calls with the registers below; the C++ side says which ones each
# call destroys. The direction flag is clear, as the compiled code keeps it.
# 8086 instructions only: both programs, the 386 one and the 8086 one, use it.

    .code16
    .arch i8086

    .data
loaded_colour:
    .byte   0xFF                # in set/reset, with write mode 3; FFh: write mode 0

    .bss
held_rows:
    .skip   2                   # the byte column held back: its rows (0: none),
held_offset:
    .skip   2                   # its byte in the first row,
held_mask:
    .skip   1                   # and its pixels

    .set    GRAPHICS_INDEX, 0x3CE
    .set    SET_RESET, 0x00
    .set    MODE_REGISTER, 0x05
    .set    WRITE_MODE_3, 3
    .set    NO_COLOUR, 0xFF
    .set    VIDEO_SEGMENT, 0xA000
    .set    PITCH, 80

# planes_fill: x SI..DX of rows DI..CX (0 <= SI <= DX <= 639, 0 <= DI <=
# CX <= 479) in colour AL. Destroys AX, BX, CX, DX, SI, DI.
    .section .text.planes_fill,"ax"
    .globl  planes_fill
planes_fill:
    cmp     loaded_colour, %al
    je      1f
    call    planes_flush        # in the colour it was held in
    push    %dx
    mov     $GRAPHICS_INDEX, %dx
    xchg    loaded_colour, %al  # AL: the colour before
    cmp     $NO_COLOUR, %al
    jne     0f
    mov     $(WRITE_MODE_3 << 8 | MODE_REGISTER), %ax
    out     %ax, %dx
0:  mov     loaded_colour, %ah
    mov     $SET_RESET, %al
    out     %ax, %dx
    pop     %dx

1:  sub     %di, %cx
    inc     %cx
    push    %cx                 # rows
    mov     %si, %cx
    and     $7, %cl
    mov     $0xff, %bl
    shr     %cl, %bl            # the first byte's pixels
    mov     %dx, %cx
    not     %cl
    and     $7, %cl
    mov     $0xff, %bh
    shl     %cl, %bh            # the last byte's pixels
    mov     $3, %cl
    shr     %cl, %si
    shr     %cl, %dx
    mov     %di, %ax            # DI * 80: (DI * 5) << 4
    shl     %di
    shl     %di
    add     %ax, %di
    inc     %cl
    shl     %cl, %di
    add     %si, %di            # the first byte
    sub     %si, %dx            # bytes a row, less one
    jnz     2f
    and     %bh, %bl            # one byte: its pixels in BL
2:  pop     %si                 # rows

    # The column held back joins this first byte, or is written first.
    mov     held_rows, %cx
    jcxz    4f
    cmp     %si, %cx
    jne     3f
    cmp     held_offset, %di
    jne     3f
    or      held_mask, %bl
    andw    $0, held_rows
    jmp     4f
3:  call    planes_flush

    # More than one row: the last byte (a rectangle within one byte: all
    # of it) is held back.
4:  mov     $(PITCH - 1), %cx
    sub     %dx, %cx            # from a row's end to the next row
    cmp     $1, %si
    je      6f
    mov     %si, held_rows
    test    %dx, %dx
    jnz     5f
    mov     %bl, held_mask
    mov     %di, held_offset
    ret
5:  mov     %bh, held_mask
    mov     %di, %ax
    add     %dx, %ax
    mov     %ax, held_offset
    mov     $0, %bh             # none a row
    inc     %cx                 # and each row ends before it

    # Each row: the first byte (read, then written with its pixels), the
    # whole bytes in one string store, the last byte.
6:  push    %es
    mov     $VIDEO_SEGMENT, %ax
    mov     %ax, %es
    push    %bp
    mov     %cx, %bp
7:  mov     %es:(%di), %al      # the latches
    mov     %bl, %es:(%di)
    inc     %di
    mov     %dx, %cx
    jcxz    8f
    dec     %cx
    mov     $0xff, %al
    rep stosb
    test    %bh, %bh
    jz      8f
    mov     %es:(%di), %al
    mov     %bh, %es:(%di)
    inc     %di
8:  add     %bp, %di
    dec     %si
    jnz     7b
    pop     %bp
    pop     %es
    ret
    .size   planes_fill, . - planes_fill

# planes_flush: writes the column held back, if any, in the colour loaded.
# Keeps every register.
    .section .text.planes_flush,"ax"
planes_flush:
    push    %ax
    push    %bx
    push    %cx
    push    %di
    mov     held_rows, %cx
    jcxz    2f
    push    %es
    mov     $VIDEO_SEGMENT, %ax
    mov     %ax, %es
    mov     held_offset, %di
    mov     held_mask, %bl
1:  mov     %es:(%di), %al      # the latches
    mov     %bl, %es:(%di)
    add     $PITCH, %di
    loop    1b
    mov     %cx, held_rows      # none held
    pop     %es
2:  pop     %di
    pop     %cx
    pop     %bx
    pop     %ax
    ret
    .size   planes_flush, . - planes_flush

# planes_done: the column held back written, and write mode 0 back, as the
# BIOS keeps it. Destroys AX, DX.
    .section .text.planes_done,"ax"
    .globl  planes_done
planes_done:
    call    planes_flush
    mov     $NO_COLOUR, %al
    xchg    loaded_colour, %al
    cmp     $NO_COLOUR, %al
    je      1f
    mov     $GRAPHICS_INDEX, %dx
    mov     $MODE_REGISTER, %ax # write mode 0
    out     %ax, %dx
1:  ret
    .size   planes_done, . - planes_done

    .section .note.GNU-stack,"",@progbits
