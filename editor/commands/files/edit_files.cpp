#include "editor/commands/files/edit_files.h"

#include <cstddef>
#include <cstring>

#include "editor/base/message_texts.h"
#include "editor/base/config_area.h"
#include "editor/base/loop_state.h"
#include "editor/base/editor.h"
#include "editor/model/file_ring.h"
#include "editor/model/loader.h"
#include "editor/model/picklist.h"
#include "editor/commands/macro/macro_files.h"
#include "editor/display/painter.h"
#include "editor/display/windows.h"
#include "editor/text/line_store.h"
#include "editor/text/file_record.h"
#include "editor/ui/messages.h"
#include "runtime/dos_call.h"
#include "runtime/dos_files.h"
#include "runtime/strings.h"

namespace {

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
  int attribute = L.dta[rt::kDtaAttribute];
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

// Who hears of the files the list being worked through adds or finds.
FileFound gFound = nullptr;

// Adds (or finds) the file; 0 when memory ran out.
uint16_t AddFile(const char* name, int attribute, bool newFile) {
  uint16_t number = FindOrAddRecord(name, kFileKind);
  if (number == 0) return 0;
  if (gFound) gFound(number);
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

// Every file matching the pattern is added: the first one's number, 0 when none matches,
// kNoMemory when memory ran out.
uint16_t AddAllMatches(const char* pattern) {
  const rt::Program& p = ed::prog();
  LoopState& L = ed::Loop();
  const char* last = std::strrchr(pattern, '\\');
  size_t dir = last ? size_t(last - pattern + 1) : 0;
  uint16_t first = 0;
  rt::UseOwnDta(p, ed::Near(L.dta));
  for (uint16_t error = rt::DosFindFirst(p, ed::Near(pattern), 0); error == 0;
       error = rt::DosFindNext(p)) {
    const char* found = reinterpret_cast<const char*>(L.dta + rt::kDtaName);
    size_t n = strnlen(found, 13);
    if (dir + n > kMaxFileName) continue;
    std::memcpy(L.word, pattern, dir);
    for (size_t i = 0; i < n; ++i) L.word[dir + i] = char(rt::ToLower(uint8_t(found[i])));
    L.word[dir + n] = 0;
    uint16_t number = AddFile(L.word, L.dta[rt::kDtaAttribute], false);
    if (number == 0) {
      first = kNoMemory;
      break;
    }
    if (first == 0) first = number;
  }
  rt::RestoreDta(p);
  return first;
}

}  // namespace

int16_t EditFiles(char* list, bool fromPrompt, FileFound found) {
  LoopState& L = ed::Loop();
  gFound = found;
  uint16_t first = 0;
  bool outOfMemory = false;
  int16_t lineNumber = 0;

  char* cursor = list;
  for (;;) {
    while (IsBlank(*cursor)) ++cursor;
    if (*cursor == 0) break;
    char* word = cursor;
    while (*cursor && !IsBlank(*cursor)) ++cursor;
    if (*cursor) *cursor++ = 0;

    // Options of the command line: "-E" (a start-up macro), "-L" (a macro file) and "-N" (a
    // line number). Any other letter makes the word a name.
    if (!fromPrompt && std::strlen(word) > 2 && (word[0] == '-' || word[0] == '/')) {
      char letter = char(rt::ToUpper(uint8_t(word[1])));
      if (letter == 'E') ReadStartupMacro(word + 2);
      if (letter == 'L') ReadMacroFile(word + 2);
      if (letter == 'N') lineNumber = rt::DecimalToInt(ed::mem(), ed::Near(word + 2));
      if (letter == 'E' || letter == 'L' || letter == 'N') continue;
    }
    // Names of the command line are the prompts' default answer.
    if (!fromPrompt) RememberFileName(word);

    // The name as the ring keeps it; a directory stands for its files.
    size_t length = std::strlen(word);
    if (length >= sizeof L.word) {
      ShowError(msg::kErrorOpening);
      continue;
    }
    std::memcpy(L.word, word, length + 1);
    if (!WriteDownFileName(L.word, L.name)) {
      ShowError(msg::kErrorOpening);
      continue;
    }
    ExpandDirectoryName(L.name);
    // Wildcards: the picklist for a directory, or unless every match is to be loaded.
    uint16_t number = 0;
    if (HasWildcards(L.name)) {
      const ConfigArea& cfg = ed::Cfg();
      bool all = fromPrompt ? cfg.LoadAllMatchesPrompt : cfg.LoadAllMatchesCmdLine;
      if (!HasWildcards(word) || !all) {
        if (!PickFile(L.name, L.name)) continue;
      } else {
        number = AddAllMatches(L.name);
        if (number == kNoMemory) {
          outOfMemory = true;
          break;
        }
      }
    }

    // An existing file.
    int attribute = number ? -1 : FileAttribute(L.name);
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
        ShowError(msg::kErrorOpening);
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
  gFound = nullptr;

  if (first == 0) return outOfMemory ? kEditFilesNoMemory : kEditFilesNoFile;
  SelectRecord(first);
  int16_t status = EnsureLoaded();
  if (lineNumber > 0) {
    // The line in the middle of the window.
    MoveToLine(lineNumber);
    ed::CurrentFile().rowInWindow = int16_t(ed::Windows().current.height / 2);
    ClampCursorRow();
  }
  return status;
}

uint16_t EditFile(const CommandCall&) {
  for (;;) {
    int16_t length = PromptLine(kEditPrompt, ed::Loop().answer, ed::Files().rememberedName,
                                uint16_t(sizeof ed::Files().rememberedName), false);
    if (length < 0) return 0;
    int16_t result = EditFiles(ed::Loop().answer, true);
    if (result == 0) return 1;
    if (result == kEditFilesNoMemory) return 0;
  }
}
