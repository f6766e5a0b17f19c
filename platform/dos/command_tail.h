// Splitting the DOS command tail (PSP:80h) into argument words.
#pragma once

// Splits `tail` (`length` bytes, not terminated) in place into words separated
// by blanks and tabs; a double-quoted stretch belongs to one word and loses
// its quotes. Stores at most `capacity` word pointers into `words` and
// returns their number. `tail` must have room for one byte past `length`.
int split_command_tail(char* tail, int length, char** words, int capacity);
