/*
 * Lists the files and directories matching a wildcard pattern and lets the user walk through
 * directories until one file is chosen. Each pass of PickFile has ListEntries fill a far-heap
 * buffer with sorted 13-byte entries, hands it to ChooseFromList and turns the chosen entry back
 * into a name. A directory rewrites the pattern and starts another pass; a file ends the loop with
 * its path. Pattern, list and find buffer live in the shared PickState, so the last selection
 * outlasts the call.
 */
#include "editor/model/picklist.h"

#include <cstring>

#include "editor/model/model_parts.h"
#include "editor/base/message_texts.h"
#include "editor/base/editor.h"
#include "editor/model/file_ring.h"
#include "editor/display/video.h"
#include "runtime/dos_call.h"
#include "runtime/dos_files.h"
#include "runtime/far_heap.h"
#include "runtime/strings.h"

namespace {

constexpr uint32_t kMaxBuffer = 26000;
constexpr uint32_t kBoxBytesPerRow = 204;
constexpr uint16_t kFindAttributes = 0x30;  // directories and archived files, not hidden ones

const rt::Program& P() { return ed::prog(); }

// The entries found for the pattern, sorted, into the buffer; their count.
uint16_t ListEntries(const char* pattern, FarPtr buffer, uint16_t room) {
  PickState& s = ed::Pick();
  Memory& m = ed::mem();
  uint16_t count = 0;
  // Find results land in s.dta, so the DTA stays switched until the last DosFindNext and is
  // restored before returning.
  rt::UseOwnDta(P(), ed::Near(s.dta));
  for (uint16_t error = rt::DosFindFirst(P(), ed::Near(pattern), kFindAttributes);
       error == 0 && count < room; error = rt::DosFindNext(P())) {
    char name[16] = {};
    std::memcpy(name, s.dta + rt::kDtaName, 13);
    if (std::strcmp(name, ".") == 0) continue;
    for (char* c = name; *c; ++c) *c = char(rt::ToLower(uint8_t(*c)));
    if (s.dta[rt::kDtaAttribute] == rt::kAttrDirectory) std::strcat(name, "\\");
    uint8_t entry[kPickEntryBytes];
    FormatPickEntry(name, entry);
    uint16_t at = 0;
    // Insertion sort: with b and d stored, c stops at index 1 and d moves up one entry. The outer
    // loop's count < room test leaves space for that move.
    while (at < count &&
           std::memcmp(m.at(buffer.advanced(uint32_t(at) * kPickEntryBytes).linear(),
                            kPickEntryBytes),
                       entry, kPickEntryBytes) < 0) {
      ++at;
    }
    uint32_t from = buffer.advanced(uint32_t(at) * kPickEntryBytes).linear();
    m.move(from + kPickEntryBytes, from, size_t(count - at) * kPickEntryBytes);
    m.write(from, entry, kPickEntryBytes);
    ++count;
  }
  rt::RestoreDta(P());
  return count;
}

// Up to and including the last "\".
size_t DirectoryLength(const char* path) {
  const char* last = std::strrchr(path, '\\');
  return last ? size_t(last - path + 1) : 0;
}

}  // namespace

// The extension starts at column 9: readme.txt becomes "readme", three blanks, "txt" and one
// blank. Nine columns hold an eight-letter directory name with its "\", and the thirteenth holds
// the "\" after a three-letter extension.
void FormatPickEntry(const char* name, uint8_t* entry) {
  std::memset(entry, ' ', kPickEntryBytes);
  // The parent entry has no name before its dots: it stands as it is.
  const char* dot = name[0] == '.' ? nullptr : std::strchr(name, '.');
  size_t base = dot ? size_t(dot - name) : std::strlen(name);
  if (base > 9) base = 9;
  std::memcpy(entry, name, base);
  if (dot) {
    size_t ext = std::strlen(dot + 1);
    if (ext > kPickEntryBytes - 9) ext = kPickEntryBytes - 9;
    std::memcpy(entry + 9, dot + 1, ext);
  }
}

void PickEntryName(const uint8_t* entry, char* name) {
  size_t n = 0;
  bool blanks = false;
  for (uint16_t i = 0; i < kPickEntryBytes; ++i) {
    if (entry[i] == ' ') {
      blanks = true;
      continue;
    }
    // The dot waits for a non-blank, so trailing blanks add none.
    if (blanks && n > 0) name[n++] = '.';
    blanks = false;
    name[n++] = char(entry[i]);
  }
  name[n] = 0;
}

int PickFile(const char* pattern, char* result) {
  PickState& s = ed::Pick();
  uint32_t boxBytes = uint32_t(ed::Screen().rows) * kBoxBytesPerRow;
  uint32_t largest = rt::FarLargest(P());
  // Leaves 204 bytes per screen row unallocated, 5100 for 25 rows; the buffer takes the rest up to
  // 26000 bytes, which is 2000 entries. This test guarantees room for at least one.
  if (largest < boxBytes + kPickEntryBytes) return 0;
  uint32_t bytes = largest - boxBytes;
  if (bytes > kMaxBuffer) bytes = kMaxBuffer;
  FarPtr buffer = rt::FarAlloc(P(), bytes);
  if (buffer.isNull()) return 0;
  uint16_t room = uint16_t(bytes / kPickEntryBytes);
  std::strncpy(s.pattern, pattern, kMaxFileName);
  s.pattern[kMaxFileName] = 0;
  int chosen = 0;
  for (;;) {
    SetCursorShape(0);
    uint16_t count = ListEntries(s.pattern, buffer, room);
    if (count == 0) {
      ReportError(msg::kFileNotFound);
      break;
    }
    ChoiceList& list = s.list;
    // Worked out before the list is cleared below: the same pattern as last time reopens at the
    // remembered entry, another one at the first.
    uint16_t selection = 1;
    if (std::strcmp(s.pattern, s.lastPattern) == 0) selection = uint16_t(list.selection + 1);
    size_t length = std::strlen(s.pattern);
    list = ChoiceList{};
    list.title = ed::Near(s.pattern).off;
    list.left = 10;
    list.top = 1;
    list.width = uint16_t(length > kPickEntryBytes ? length : kPickEntryBytes);
    list.items = buffer;
    list.count = count;
    list.itemLength = kPickEntryBytes;
    list.lastCommand = 128;
    list.selection = selection;
    std::memcpy(s.lastPattern, s.pattern, sizeof s.lastPattern);
    s.lastPattern[sizeof s.lastPattern - 1] = 0;
    uint16_t item = ChooseFromList(list);
    if (item == 0) break;
    char name[kPickEntryBytes + 2];
    PickEntryName(ed::mem().at(buffer.advanced(uint32_t(item - 1) * kPickEntryBytes).linear(),
                               kPickEntryBytes),
                  name);
    size_t dir = DirectoryLength(s.pattern);
    s.pattern[dir] = 0;
    size_t n = std::strlen(name);
    if (n == 0 || name[n - 1] != '\\') {
      if (dir + n > kMaxFileName) break;
      std::memcpy(result, s.pattern, dir);
      std::memcpy(result + dir, name, n + 1);
      chosen = 1;
      break;
    }
    // A directory: the list moves there; DOS's current directory is not changed, so that
    // relative names keep meaning what they meant.
    if (dir > 0) s.pattern[--dir] = 0;  // without the directory's final "\"
    if (std::strcmp(name, "..\\") == 0) {
      s.pattern[DirectoryLength(s.pattern)] = 0;
    } else if (dir + 1 + n + 3 <= kMaxFileName) {
      std::strcat(s.pattern, "\\");
      std::strcat(s.pattern, name);
    } else {
      break;
    }
    std::strcat(s.pattern, "*.*");
  }
  // Each break lands here, so the buffer is freed and the cursor shape set whatever the outcome.
  rt::FarFree(P(), buffer, bytes);
  SetCursorShape(1);
  return chosen;
}

namespace ed {
PickState& Pick() { return seg::Model().pick; }
}  // namespace ed
