// The option scanner: one option letter per call from the argument vector.
#pragma once

#include <stdint.h>

// The letters the entry routine accepts; a letter followed by ':' takes an
// argument. Each command stands in lower and upper case.
inline constexpr char OPTION_LETTERS[] = "b:B:c:C:dDeEgGl:L:pPrRs:S:tTxX?";

constexpr int16_t OPTIONS_END = -1;
constexpr int16_t OPTION_INVALID = '?';

// Scanner state, one instance for the whole run.
extern int16_t option_index;   // next word to examine
extern char* option_cursor;    // where the next letter is read; null: a new word
extern char switch_char;       // the DOS switch character; 0: not yet fetched
extern char* option_argument;  // argument text of the option just returned
extern int16_t option_messages;  // non-zero: invalid options are reported

// Puts the scanner into its initial state (index 1, nothing fetched).
void option_scanner_start();

// The next option letter (1..255), '?' for an invalid option, or -1 when no
// options are left.
int16_t next_option(int16_t argc, char** argv, const char* letters);
