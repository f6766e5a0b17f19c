// Hex numbers on the command lines of the emulator test programs.
#pragma once

#include <stdint.h>

// The value of `text` as 1 to `max_digits` hex digits, with a trailing 'h'
// allowed when `h_suffix` is true; -1 for anything else.
inline int32_t parse_hex_argument(const char* text, int max_digits, bool h_suffix) {
    int32_t value = 0;
    int digits = 0;
    for (; *text != '\0'; ++text) {
        const char c = *text;
        if (h_suffix && (c == 'h' || c == 'H') && text[1] == '\0' && digits > 0) break;
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return -1;
        value = value * 16 + digit;
        ++digits;
    }
    return digits >= 1 && digits <= max_digits ? value : -1;
}
