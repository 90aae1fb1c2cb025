#include "editor/files/edit_files.h"

#include <cstring>

#include "editor/core/config_area.h"
#include "editor/core/editing_loop.h"
#include "editor/core/editor.h"
#include "editor/files/file_ring.h"
#include "editor/files/loader.h"
#include "editor/screen/painter.h"
#include "editor/text/file_record.h"
#include "editor/ui/messages.h"
#include "runtime/dos_call.h"
#include "runtime/dos_files.h"
#include "runtime/strings.h"

namespace {

constexpr char kErrorOpening[] = "Error opening file.";
constexpr char kEditPrompt[] = "File to edit:";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool HasWildcards(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

// The extension is the part from the last "." of the last component.
bool HasExtension(const char* name) {
  const char* last = std::strrchr(name, '\\');
  return std::strchr(last ? last + 1 : name, '.') != nullptr;
}

// Find first for a name without wildcards: the file's attribute, or -1 when there is none.
int FileAttribute(const char* name) {
  const rt::Program& p = ed::prog();
  LoopState& L = ed::Loop();
  rt::UseOwnDta(p, ed::Near(L.dta));
  // Read-only, hidden and system files too.
  bool found = rt::DosFindFirst(p, ed::Near(name), 0x07) == 0;
  int attribute = L.dta[0x15];
  rt::RestoreDta(p);
  return found ? attribute : -1;
}

// A new file of this name could be made: created and at once deleted.
bool UsableForNewFile(const char* name) {
  const rt::Program& p = ed::prog();
  FarPtr at = ed::Near(name);
  uint16_t handle = 0;
  if (rt::DosCreate(p, at, 0, &handle) != 0) return false;
  rt::DosClose(p, handle);
  return rt::DosDelete(p, at) == 0;
}

// Adds (or finds) the file; 0 when memory ran out.
uint16_t AddFile(const char* name, int attribute, bool newFile) {
  uint16_t number = FindOrAddRecord(name, kFileKind);
  if (number == 0) return 0;
  FileRecord& f = ed::CurrentFile();
  if (newFile) {
    f.newFile = 1;
  } else {
    f.readOnly = (attribute & 0x01) ? 1 : 0;
  }
  return number;
}

// The default extensions in order, for a name without one: the first that exists is added.
// 0 when none exists, else the file number (or kNoMemory).
constexpr uint16_t kNoMemory = 0xFFFF;
uint16_t AddWithDefaultExtension(char* name) {
  size_t length = std::strlen(name);
  for (const auto& ext : ed::Cfg().DefaultExtensions) {
    size_t n = strnlen(ext, sizeof ext);
    if (n == 0) break;
    if (length + n > kMaxFileName) continue;
    std::memcpy(name + length, ext, n);
    name[length + n] = 0;
    int attribute = FileAttribute(name);
    if (attribute >= 0) {
      uint16_t number = AddFile(name, attribute, false);
      return number ? number : kNoMemory;
    }
  }
  name[length] = 0;
  return 0;
}

}  // namespace

int16_t EditFiles(char* list, bool fromPrompt) {
  LoopState& L = ed::Loop();
  uint16_t first = 0;
  bool outOfMemory = false;

  char* cursor = list;
  for (;;) {
    while (IsBlank(*cursor)) ++cursor;
    if (*cursor == 0) break;
    char* word = cursor;
    while (*cursor && !IsBlank(*cursor)) ++cursor;
    if (*cursor) *cursor++ = 0;

    // Options of the command line: "-E" (a start-up macro), "-L" (a macro file) and "-N"
    // (a line number) are passed over here. Any other letter makes the word a name.
    if (!fromPrompt && std::strlen(word) > 2 && (word[0] == '-' || word[0] == '/')) {
      char letter = char(rt::ToUpper(uint8_t(word[1])));
      if (letter == 'E' || letter == 'L' || letter == 'N') continue;
    }
    // Names of the command line are the prompts' default answer.
    if (!fromPrompt) RememberFileName(word);

    // The name as the ring keeps it; a directory stands for its files.
    size_t length = std::strlen(word);
    if (length >= sizeof L.word) {
      ShowError(kErrorOpening);
      continue;
    }
    std::memcpy(L.word, word, length + 1);
    if (!WriteDownFileName(L.word, L.name)) {
      ShowError(kErrorOpening);
      continue;
    }
    ExpandDirectoryName(L.name);
    // A name with wildcards (a directory's among them) is passed over.
    if (HasWildcards(L.name)) continue;

    // An existing file.
    uint16_t number = 0;
    int attribute = FileAttribute(L.name);
    if (attribute >= 0) {
      number = AddFile(L.name, attribute, false);
      if (number == 0) {
        outOfMemory = true;
        break;
      }
    }
    // The default extensions for a name without one.
    if (number == 0 && !HasExtension(L.name)) {
      number = AddWithDefaultExtension(L.name);
      if (number == kNoMemory) {
        outOfMemory = true;
        break;
      }
    }
    // A new file, when the name can hold one.
    if (number == 0) {
      if (!UsableForNewFile(L.name)) {
        ShowError(kErrorOpening);
        continue;
      }
      number = AddFile(L.name, 0, true);
      if (number == 0) {
        outOfMemory = true;
        break;
      }
    }
    if (first == 0) first = number;
  }

  if (first == 0) return outOfMemory ? kEditFilesNoMemory : kEditFilesNoFile;
  SelectRecord(first);
  return EnsureLoaded();
}

uint16_t EditFile() {
  for (;;) {
    int16_t length = PromptLine(kEditPrompt, ed::Loop().answer, ed::Files().rememberedName,
                                uint16_t(sizeof ed::Files().rememberedName), false);
    if (length < 0) return 0;
    int16_t result = EditFiles(ed::Loop().answer, true);
    if (result == 0) return 1;
    if (result == kEditFilesNoMemory) return 0;
  }
}
