#pragma once
// Writing the current file's lines to disk, and saving a file so that its old text is only
// given up once the new text is safely written.
#include <cstdint>

#include "editor/base/command_call.h"

// The names a save works with.
struct SaveState {
  char target[128];  // the file written: the true name of the one asked for
  char temp[128];    // the temporary file beside it
  char backup[128];  // the old text's place
};

namespace ed {
SaveState& Save();  // in the data segment
}  // namespace ed

// All lines of the current file, or with blockOnly the marked block's part of them, to the
// named file (in the data segment): created or truncated, or with append added at its end
// (it must exist; an append that fails takes nothing away and leaves nothing behind). Every
// line ends in CR LF, or in LF alone for a file loaded so. 1 on success, 0 after the failure
// was shown. The current line stays.
uint16_t WriteTextFile(const char* name, bool append, bool blockOnly);

// The lines, or the block's, in place of the named file's text, which is kept until the new
// text is on disk: a temporary file beside it renamed to the name, or, where the host would
// lose what a new file cannot keep (owner, links), the file written in place after a backup
// copy. With keepBackup the old text stays as the file's backup. A symbolic link of the host
// is written through to its file. A file not read whole is never written over its own disk
// file. 1 on success, 0 after the failure was shown.
uint16_t ReplaceFile(const char* name, bool blockOnly, bool keepBackup);

// Command 82: the current file under its own name, the old one becoming its backup with
// MakeBackups on; a file changed on disk since it was read is written only when the user says
// so. 1 on success (the modified mark is cleared), 0 otherwise.
uint16_t SaveFile(const CommandCall&);
