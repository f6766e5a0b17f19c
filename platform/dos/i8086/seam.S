# Far memory, ports and the graphics entry of the seam (platform/pc.h,
# platform/dos/dos.h) for the 8086 program, in 8086 instructions only.
# Arguments as the translated code passes them: AX, DX, CX, DI, then the
# stack; results in AX. SI and the memory words msp_r4..msp_r11 are kept.

    .code16
    .arch i8086

# Far memory and ports.
    .section .text.pc_far,"ax"
    .globl _Z8pc_peek8tt, _Z9pc_peek16tt, _Z8pc_poke8tth, _Z9pc_poke16ttt
    .globl _Z9port_out8th, _Z10port_out16tt, _Z8port_in8t, _Z16dos_data_segmentv
    .globl _Z16pc_graphics_fillssssh, _Z16pc_graphics_donev
# pc_peek8(segment, offset), pc_peek16(segment, offset)
_Z8pc_peek8tt:
    push    %ds
    mov     %ax, %ds
    mov     %dx, %bx
    mov     (%bx), %al
    mov     $0, %ah
    pop     %ds
    ret
_Z9pc_peek16tt:
    push    %ds
    mov     %ax, %ds
    mov     %dx, %bx
    mov     (%bx), %ax
    pop     %ds
    ret
# pc_poke8(segment, offset, value), pc_poke16(segment, offset, value)
_Z8pc_poke8tth:
    push    %ds
    mov     %ax, %ds
    mov     %dx, %bx
    mov     %cl, (%bx)
    pop     %ds
    ret
_Z9pc_poke16ttt:
    push    %ds
    mov     %ax, %ds
    mov     %dx, %bx
    mov     %cx, (%bx)
    pop     %ds
    ret
# port_out8(port, value), port_out16(port, value), port_in8(port)
_Z9port_out8th:
    xchg    %ax, %dx
    out     %al, %dx
    xchg    %ax, %dx
    ret
_Z10port_out16tt:
    xchg    %ax, %dx
    out     %ax, %dx
    xchg    %ax, %dx
    ret
_Z8port_in8t:
    push    %dx
    mov     %ax, %dx
    in      %dx, %al
    mov     $0, %ah
    pop     %dx
    ret
_Z16dos_data_segmentv:
    mov     %ds, %ax
    ret

# pc_graphics_fill(x0, y0, x1, y1, colour): the planar stores
# (graphics_planes.S) take x0..x1 in SI..DX, y0..y1 in DI..CX, the colour
# in AL.
_Z16pc_graphics_fillssssh:
    push    %si
    mov     %sp, %bp
    mov     %ax, %si
    xchg    %dx, %di            # DI y0, DX y1
    xchg    %cx, %dx            # CX y1, DX x1
    mov     4(%bp), %al
    call    planes_fill
    pop     %si
    ret
_Z16pc_graphics_donev:
    jmp     planes_done

    .section .note.GNU-stack,"",@progbits
