#pragma once
// Reading a text file into the current file's line store, and the lazy load of a file the
// first time it becomes current.
#include <cstdint>

// How a file's bytes were read: byte for byte, or as UTF-8 (with every character kept, or
// with some the stand-ins had no room for).
enum class TextEncoding : uint8_t { PcBytes, Utf8, Utf8Lost };

// Load statuses besides the DOS error code of a failed read.
inline constexpr int16_t kLoadCannotOpen = -2;
inline constexpr int16_t kLoadNoMemory = -6;

// The file's lines go in after the current line, in order, each becoming the current line.
// 0 when all was read, -2 when it cannot be opened, -6 when memory (or the line count) ran
// out first, else the DOS error of a failed read; the errors have been reported. With lfOnly,
// whether its lines ended in LF alone (at least one LF and no CR LF); with encoding, how its
// bytes became text (a UTF-8 file is decoded into the PC's characters). The name lies in the
// data segment.
int16_t LoadFile(const char* name, bool* lfOnly = nullptr, TextEncoding* encoding = nullptr);

// The current file is loaded unless it is already (or a global command runs: 1, nothing is
// read). A new file and a file that could not be read get one empty line. The load status,
// 0 when nothing had to be done.
int16_t EnsureLoaded();
