// DOS file services over the seam (INT 21h handle functions), shared by the
// commands that read files. Built on both targets: on the host the model's
// DOS answers them from host files.
#pragma once

#include <stdint.h>

constexpr int16_t DOS_NO_HANDLE = -1;

// Opens `name` (zero-terminated, used unchanged) read-only, binary.
// Returns the handle, or DOS_NO_HANDLE when it cannot be opened.
int16_t dos_open_read(const char* name);
// Reads up to `count` bytes into `buffer`; returns the number read, 0 at the
// end of the file, or -1 on an error.
int16_t dos_read(int16_t handle, void* buffer, uint16_t count);
// Creates `name` empty (or empties it), normal attributes; the handle, or
// DOS_NO_HANDLE.
int16_t dos_create(const char* name);
// Writes `count` bytes; true when all of them were written.
bool dos_write(int16_t handle, const void* bytes, uint16_t count);
void dos_close(int16_t handle);
