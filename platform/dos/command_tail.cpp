#include "platform/dos/command_tail.h"

int split_command_tail(char* tail, int length, char** words, int capacity) {
    int count = 0;
    int read = 0;
    while (read < length) {
        char c = tail[read];
        if (c == ' ' || c == '\t') {
            ++read;
            continue;
        }
        // One word: copy it down over itself, dropping quote characters.
        char* word = tail + read;
        char* write = word;
        bool quoted = false;
        while (read < length) {
            c = tail[read];
            if (c == '"') {
                quoted = !quoted;
                ++read;
                continue;
            }
            if (!quoted && (c == ' ' || c == '\t')) break;
            *write++ = c;
            ++read;
        }
        // The terminator may land on the separator just consumed, or on the
        // spare byte past the tail.
        *write = '\0';
        ++read;
        if (count < capacity) words[count++] = word;
    }
    return count;
}
