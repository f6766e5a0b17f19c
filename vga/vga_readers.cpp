// Further video services: register readers, the single palette register
// setter, video addressing, the string writer, the attribute reader, state
// information and the BIOS data area readers. No command calls them.
#include "platform/pc.h"
#include "vga/vga_bios.h"

namespace {

constexpr uint16_t FIRST_REGISTER = 0;
constexpr uint16_t STATE_INFO_IMPLEMENTATION = 0;

uint8_t low_byte(int16_t value) { return static_cast<uint8_t>(value); }

uint16_t palette_function(uint8_t subfunction) { return pc_word(VIDEO_PALETTE, subfunction); }

uint16_t text_length(const char* text) {
    uint16_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

}  // namespace

// ---- palette and DAC registers ------------------------------------------

void vga_set_palette_register(int16_t reg, int16_t value) {
    pc_request(INT_VIDEO, palette_function(PALETTE_SET_REGISTER), pc_word(low_byte(value), low_byte(reg)), 0, 0);
}

uint8_t vga_get_palette_register(int16_t reg) {
    Regs r;
    pc_request(INT_VIDEO, palette_function(PALETTE_GET_REGISTER), low_byte(reg), 0, 0, &r);
    return r.bh;
}

uint8_t vga_get_border() {
    Regs r;
    pc_request(INT_VIDEO, palette_function(PALETTE_GET_BORDER), 0, 0, 0, &r);
    return r.bh;
}

void vga_get_all_palette_registers(uint8_t (&buffer)[PALETTE_TABLE_SIZE]) {
    pc_request_table(INT_VIDEO, palette_function(PALETTE_GET_ALL), 0, 0, buffer);
}

void vga_get_dac_register(int16_t reg, int16_t* red, int16_t* green, int16_t* blue) {
    Regs r;
    pc_request(INT_VIDEO, palette_function(PALETTE_GET_DAC), static_cast<uint16_t>(reg), 0, 0, &r);
    *red = r.dh;
    *green = r.ch;
    *blue = r.cl;
}

void vga_get_dac_block(uint8_t (&buffer)[DAC_BLOCK_READ_BYTES]) {
    pc_request_table(INT_VIDEO, palette_function(PALETTE_GET_DAC_BLOCK), FIRST_REGISTER, DAC_BLOCK_READ_REGISTERS,
                     buffer);
}

void vga_video_addressing(bool enable) {
    Regs r = pc_regs();
    r.ah = VIDEO_SPECIAL;
    r.bl = SPECIAL_VIDEO_ADDRESSING;
    r.al = enable ? ADDRESSING_ENABLE : ADDRESSING_DISABLE;
    pc_interrupt(INT_VIDEO, r);
}

// ---- text ---------------------------------------------------------------

TextCell vga_get_cursor() {
    Regs r;
    pc_request(INT_VIDEO, pc_word(VIDEO_GET_CURSOR, 0), pc_word(vga_active_page(), 0), 0, 0, &r);
    return TextCell{r.dl, r.dh};
}

void vga_set_cursor(uint8_t column, uint8_t row) {
    pc_request(INT_VIDEO, pc_word(VIDEO_SET_CURSOR, 0), pc_word(vga_active_page(), 0), 0, pc_word(row, column));
}

void vga_write_string(int16_t column, int16_t row, int16_t attribute, const char* text) {
    Regs r = pc_regs();
    r.ah = VIDEO_WRITE_STRING;
    r.al = WRITE_STRING_MOVE_CURSOR;
    r.bh = vga_active_page();
    r.bl = low_byte(attribute);
    r.cx = text_length(text);
    r.dh = low_byte(row);
    r.dl = low_byte(column);
    pc_table_address(r, r.bp, text);
    pc_interrupt(INT_VIDEO, r);
}

uint8_t vga_read_attribute() {
    Regs state = pc_regs();
    state.ah = VIDEO_GET_MODE;
    pc_interrupt(INT_VIDEO, state);

    Regs r = pc_regs();
    r.ah = VIDEO_READ_CHAR_ATTRIBUTE;
    r.bh = state.bh;
    pc_interrupt(INT_VIDEO, r);
    return r.ah;
}

void vga_get_state_info(uint8_t (&buffer)[STATE_INFO_BYTES]) {
    Regs r = pc_regs();
    r.ah = VIDEO_STATE_INFORMATION;
    r.bx = STATE_INFO_IMPLEMENTATION;
    pc_table_address(r, r.di, buffer);
    pc_interrupt(INT_VIDEO, r);
}

// ---- BIOS data area -----------------------------------------------------

uint8_t vga_active_page() { return pc_peek8(SEG_BIOS_DATA, BDA_ACTIVE_PAGE); }

uint8_t vga_text_columns() { return pc_peek8(SEG_BIOS_DATA, BDA_TEXT_COLUMNS); }

uint16_t vga_text_rows() { return static_cast<uint16_t>(pc_peek8(SEG_BIOS_DATA, BDA_TEXT_ROWS_MINUS_ONE) + 1); }

uint16_t vga_crtc_port() { return pc_peek16(SEG_BIOS_DATA, BDA_CRTC_PORT); }
