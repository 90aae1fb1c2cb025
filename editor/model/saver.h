#pragma once
// Writing the current file's lines to disk, and saving a file through a temporary file so
// that the old one is only touched once the new text is safely written.
#include <cstdint>

#include "editor/base/command_call.h"

// All lines of the current file, or with blockOnly the marked block's part of them, to the
// named file (in the data segment): created or truncated, or with append added at its end
// (it must exist). Every line ends in CR LF, or in LF alone for a file loaded so. 1 on
// success, 0 after the failure was shown. The current line stays.
uint16_t WriteTextFile(const char* name, bool append, bool blockOnly);

// Command 82: the current file under its own name, the old one becoming the ".bak" backup
// with MakeBackups on. 1 on success (the modified mark is cleared), 0 otherwise.
uint16_t SaveFile(const CommandCall&);
