/*
 * Keeps file records in a circular, doubly linked list in the far heap, while the current record
 * is worked on as a copy in the data segment. That copy may be newer than its record, so searches
 * read names, numbers and kinds through View, and link changes go to both places. Switching has a
 * fixed order: SaveCurrentFile, which can refuse, then MakeRecordCurrent, which overwrites the
 * copy. Adding, finding and stepping follow it; removal skips the save because the text is thrown
 * away. The last functions turn typed names into the complete lower-case paths that FindRecord
 * compares.
 */
#include "editor/model/file_ring.h"

#include <cstring>
#include <string>
#include <vector>

#include "editor/text/block.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/model/loader.h"
#include "editor/model/picklist.h"
#include "editor/display/windows.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/base/report.h"
#include "runtime/dos_files.h"
#include "runtime/far_heap.h"
#include "runtime/strings.h"

namespace {

FileRingState& Ring() { return ed::Files(); }
FileRecord& Far(FarPtr p) { return ed::Far<FileRecord>(p); }
// A record as it stands now: the current one lives in the current-file state.
FileRecord& View(FarPtr p) { return p == Ring().currentRecord ? Ring().current : Far(p); }

constexpr uint32_t kRecordBytes = sizeof(FileRecord);
constexpr uint32_t kHeadBytes = sizeof(LineRecord);

// Ring links are kept alike in the record and, for the current one, in its copy.
void SetNext(FarPtr p, FarPtr v) {
  Far(p).next = v;
  // SaveCurrentFile later copies the whole state over the record, so a link changed in the record
  // alone would be undone there.
  if (p == Ring().currentRecord) Ring().current.next = v;
}
void SetPrev(FarPtr p, FarPtr v) {
  Far(p).prev = v;
  if (p == Ring().currentRecord) Ring().current.prev = v;
}

// Putting X after A in the ring A, B gives A, X, B. When A is alone, next is A itself, and the
// last two calls set both of its links.
void LinkAfter(FarPtr at, FarPtr rec) {
  if (at.isNull()) {
    SetNext(rec, rec);
    SetPrev(rec, rec);
    return;
  }
  FarPtr next = Far(at).next;
  SetPrev(rec, at);
  SetNext(rec, next);
  SetPrev(next, rec);
  SetNext(at, rec);
}

void Unlink(FarPtr rec) {
  FarPtr next = Far(rec).next, prev = Far(rec).prev;
  if (next == rec) return;
  SetNext(prev, next);
  SetPrev(next, prev);
}

FarPtr FindByNumber(uint16_t number) {
  FarPtr start = Ring().currentRecord;
  if (start.isNull() || number == 0) return FarPtr();
  FarPtr p = start;
  do {
    if (View(p).fileNumber == number) return p;
    p = Far(p).next;
  } while (p != start);
  return FarPtr();
}

bool SwitchTo(FarPtr rec) {
  if (rec == Ring().currentRecord) return true;
  if (!SaveCurrentFile()) return false;
  MakeRecordCurrent(rec);
  return true;
}

// The extension: from the last "." of the last component, "" without one.
const char* ExtensionOf(const char* name) {
  // The dot is searched from the last backslash on, so c:\a.b\make has no extension.
  const char* last = std::strrchr(name, '\\');
  const char* dot = std::strrchr(last ? last : name, '.');
  return dot ? dot : "";
}

bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (rt::ToLower(uint8_t(*a)) != rt::ToLower(uint8_t(*b))) return false;
  }
  // True only when both strings end together: .c against .cpp stops at a zero and a p, which
  // differ.
  return *a == *b;
}

// Entries with their terminating zeros, as the C-like test searches them.
constexpr char kCLikeExtensions[] = ".c\0.h\0.cpp\0.hpp\0.cxx\0.hxx";
// Two entries of 3 bytes and four of 5, the literal's own closing zero included, make 26.
static_assert(sizeof(kCLikeExtensions) == 26);

// The general tab widths are set first, then replaced by the first table entry with the same
// extension; an empty extension ends the table. Table entries match in either case, the C-like
// ones only in lower case, the form WriteDownFileName gives.
void ApplyExtensionSettingsTo(FileRecord& f) {
  const ConfigArea& cfg = ed::Cfg();
  const char* ext = ExtensionOf(f.name);
  f.physicalTabWidth = cfg.PhysicalTabWidth;
  f.cursorTabWidth = cfg.CursorTabWidth;
  for (const TabTableEntry& e : cfg.TabTable) {
    // One byte longer than the field, so an extension that fills it still ends in a zero.
    char entry[sizeof e.Extension + 1] = {};
    std::memcpy(entry, e.Extension, sizeof e.Extension);
    if (entry[0] == 0) break;
    if (SameIgnoringCase(entry, ext)) {
      f.physicalTabWidth = e.PhysicalTabWidth;
      f.cursorTabWidth = e.CursorTabWidth;
      break;
    }
  }
  f.cLike = 0;
  if (cfg.CMode && ext[0] == '.') {
    for (const char* e = kCLikeExtensions; e < kCLikeExtensions + sizeof kCLikeExtensions;
         e += std::strlen(e) + 1) {
      if (std::strcmp(e, ext) == 0) f.cLike = 1;
    }
  }
}

// Works on the far record before it is linked. The name must be in place before the extension
// settings are derived from it. The counts raised here are those RemoveRecord lowers; a companion
// raises only recordCount.
void InitRecord(FarPtr rec, FarPtr head, const char* name, uint16_t kind) {
  FileRecord& f = Far(rec);
  f = FileRecord{};
  LineRecord& h = ed::Far<LineRecord>(head);
  h = LineRecord{head, head, 0};
  f.head = head;
  f.currentLine = head;  // line 0: the list is empty
  f.columnInLine = f.columnOnScreen = f.rowInWindow = 1;
  f.prevLine = f.prevColumn = f.prevRow = 1;
  f.fileNumber = ++Ring().lastFileNumber;
  f.kind = kind;
  f.scrapType = 4;
  std::strncpy(f.name, name, kMaxFileName);
  f.name[kMaxFileName] = 0;
  ApplyExtensionSettingsTo(f);
  ++Ring().recordCount;
  if (kind == kFileKind) ++Ring().fileCount;
  if (kind == kScrapKind) ++Ring().scrapCount;
}

// The attribute word of a named file or directory: the name goes to the data segment for
// DS:DX. 0 or the DOS error.
uint16_t Attributes(const char* name, uint16_t* attributes) {
  char* buf = Ring().dosName;
  std::strncpy(buf, name, sizeof Ring().dosName - 1);
  buf[sizeof Ring().dosName - 1] = 0;
  return rt::DosGetAttributes(ed::prog(), ed::Near(buf), attributes);
}

bool HasWildcards(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

}  // namespace

// The allocations and the save of the current record, which can fail, all come before the first
// new record is linked, so a return of 0 leaves no half-built entry in the ring.
uint16_t AddRecord(const char* name, uint16_t kind) {
  const rt::Program& p = ed::prog();
  if (rt::FarLargest(p) <= 2047) {
    ReportOutOfMemory();
    return 0;
  }
  int count = kind == kFileKind ? 2 : 1;  // a file comes with its companion, which goes first
  FarPtr blocks[4];
  auto giveBack = [&](int n) {
    for (int j = 0; j < n; ++j) rt::FarFree(p, blocks[j], j % 2 ? kHeadBytes : kRecordBytes);
  };
  // Even blocks are records, odd ones their heads: for a file, 0 and 1 are the companion's, 2 and
  // 3 its own. If block 2 fails, giveBack(2) frees just 0 and 1.
  for (int i = 0; i < count * 2; ++i) {
    blocks[i] = rt::FarAlloc(p, i % 2 ? kHeadBytes : kRecordBytes);
    if (blocks[i].isNull()) {
      giveBack(i);
      ReportOutOfMemory();
      return 0;
    }
  }
  if (!SaveCurrentFile()) {  // the report came from the line store
    giveBack(count * 2);
    return 0;
  }
  FarPtr at = Ring().currentRecord;
  if (kind == kFileKind) {
    char companionName[sizeof(FileRecord::name)];
    std::strncpy(companionName, name, kMaxFileName);
    companionName[kMaxFileName] = 0;
    // c:\a.txt becomes +:\a.txt, so a search for the file's name does not stop at the companion,
    // which stands before it in the ring.
    if (companionName[0]) companionName[0] = '+';
    InitRecord(blocks[0], blocks[1], companionName, kCompanionKind);
    LinkAfter(at, blocks[0]);
    at = blocks[0];
  }
  FarPtr rec = blocks[count * 2 - 2];
  InitRecord(rec, blocks[count * 2 - 1], name, kind);
  if (kind == kFileKind) Far(rec).companion = blocks[0];
  LinkAfter(at, rec);
  MakeRecordCurrent(rec);
  return Ring().current.fileNumber;
}

// Names are compared with their case and without regard to the kind, which is why FindOrAddRecord
// checks the sort of record it gets.
uint16_t FindRecord(const char* name) {
  FarPtr start = Ring().currentRecord;
  if (start.isNull()) return 0;
  FarPtr p = start;
  do {
    FileRecord& f = View(p);
    if (std::strncmp(f.name, name, sizeof f.name) == 0) {
      if (!SwitchTo(p)) return 0;
      return Ring().current.fileNumber;
    }
    p = Far(p).next;
  } while (p != start);
  return 0;
}

uint16_t FindOrAddRecord(const char* name, uint16_t kind) {
  FarPtr before = Ring().currentRecord;
  uint16_t number = FindRecord(name);
  if (number == 0) return AddRecord(name, kind);
  if ((Ring().current.kind == kFileKind) != (kind == kFileKind)) {
    SwitchTo(before);
    return 0;
  }
  return number;
}

// An unknown number changes nothing and still gives true; false means only that the current record
// could not be left.
bool SelectRecord(uint16_t fileNumber) {
  FarPtr rec = FindByNumber(fileNumber);
  return rec.isNull() || SwitchTo(rec);
}

// From a buffer this reaches the nearest file in that direction. With no other file the walk ends
// at start, where SwitchTo has nothing to do.
bool StepFile(int direction) {
  FarPtr start = Ring().currentRecord;
  if (start.isNull()) return true;
  FarPtr p = start;
  do {
    p = direction == 0 ? Far(p).next : Far(p).prev;
  } while (p != start && View(p).kind != kFileKind);
  return SwitchTo(p);
}

// A file's companion is a record of its own and is not removed here; QuitFileRecord does that with
// a separate call.
void RemoveRecord(uint16_t fileNumber) {
  FarPtr rec = FindByNumber(fileNumber);
  if (rec.isNull()) return;
  if (ed::Block().fileId == fileNumber) RemoveBlock();
  uint16_t kind = View(rec).kind;
  // Its text goes with it, an edit of the cursor line too: the windows that leave the file
  // may make another record current, which a pending edit would refuse.
  if (rec == Ring().currentRecord) ed::Line().dirty = 0;
  if (kind == kFileKind) ReportTextEvent(TextEvent{TextChange::FileLeaving, rec, 0, 0});
  // Asked after the event, because a window leaving the file may already have made another record
  // current.
  bool wasCurrent = rec == Ring().currentRecord;
  if (wasCurrent) {
    // The previous file takes over; without one, the previous record of any kind.
    FarPtr next = FarPtr();
    for (FarPtr p = Far(rec).prev; p != rec; p = Far(p).prev) {
      // A buffer or companion gives way to the record just before it; a file passes over those
      // until it meets another file.
      if (kind != kFileKind || Far(p).kind == kFileKind) {
        next = p;
        break;
      }
    }
    if (next.isNull() && kind == kFileKind && Far(rec).prev != rec) next = Far(rec).prev;
    // The freeing below works from the far record, so it must first receive the newer state from
    // the copy.
    Far(rec) = Ring().current;
    MakeRecordCurrent(next);
  }
  FileRecord& f = Far(rec);
  FreeAllLinesOf(f);
  rt::FarFree(ed::prog(), f.head, kHeadBytes);
  // Needs the record's own links, so it has to run before the record is freed.
  Unlink(rec);
  --Ring().recordCount;
  if (kind == kFileKind) --Ring().fileCount;
  if (kind == kScrapKind) --Ring().scrapCount;
  rt::FarFree(ed::prog(), rec, kRecordBytes);
  if (wasCurrent && Ring().fileCount != 0 && Ring().current.kind == kFileKind) EnsureLoaded();
}

// The copy into the record comes last, so that it includes what writing back the line changed in
// the state.
bool SaveCurrentFile() {
  FarPtr rec = Ring().currentRecord;
  if (rec.isNull()) return true;
  if (!CommitLine()) return false;
  LeaveFileBlock();
  Far(rec) = Ring().current;
  return true;
}

// Overwrites the copy without saving it. A null record leaves an empty state and an empty, clean
// line buffer.
void MakeRecordCurrent(FarPtr record) {
  Ring().currentRecord = record;
  if (record.isNull()) {
    Ring().current = FileRecord{};
    ed::Line().length = 0;
    ed::Line().dirty = 0;
    return;
  }
  Ring().current = Far(record);
  LoadLine();
}

void ApplyExtensionSettings() { ApplyExtensionSettingsTo(Ring().current); }

// With max 0 no name is ever stored, so the null array is not touched.
bool AnyFileModified() { return UnsavedFiles(nullptr, 0) != 0; }

uint16_t UnsavedFiles(const char** names, uint16_t max) {
  FarPtr start = Ring().currentRecord;
  if (start.isNull()) return 0;
  uint16_t count = 0;
  FarPtr p = start;
  do {
    const FileRecord& f = View(p);
    if (f.kind == kFileKind && f.modified) {
      if (count < max) names[count] = f.name;
      // Counts beyond max too: three modified files with max 2 store two names and return 3.
      ++count;
    }
    p = Far(p).next;
  } while (p != start);
  return count;
}

void RememberFileName(const char* name) {
  char* kept = Ring().rememberedName;
  size_t have = strnlen(kept, sizeof Ring().rememberedName - 1);
  // The blank is counted with the name, and a name that does not fit with its closing zero is left
  // out whole.
  size_t add = std::strlen(name) + (have ? 1 : 0);
  if (have + add >= sizeof Ring().rememberedName) return;
  if (have) kept[have++] = ' ';
  std::strcpy(kept + have, name);
}

// With c: current in \work, Sub\..\LongFileName.text becomes c:\work\longfile.tex. The work is
// done on a string of its own, so out may be the same buffer as in and stays untouched on failure.
bool WriteDownFileName(const char* in, char* out) {
  std::string name(in);
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  uint8_t drive;  // 1 = A
  size_t at = 0;
  if (name.size() >= 2 && name[1] == ':') {
    // A character that is no letter falls outside 1 to 26: for 1: the sum is -15, stored as 241,
    // and the name is refused below.
    drive = uint8_t(rt::ToUpper(uint8_t(name[0])) - 'A' + 1);
    at = 2;
  } else {
    drive = uint8_t(rt::DosCurrentDrive(ed::prog()) + 1);
  }
  // The drive's current directory: also how a drive that does not exist shows.
  char* dir = Ring().dosName;
  if (drive < 1 || drive > 26 || rt::DosCurrentDirectory(ed::prog(), drive, ed::Near(dir)) != 0)
    return false;
  std::string path = name.substr(at);
  // dir belongs to the drive named, so c:name is taken from the current directory of c:, whichever
  // drive is current.
  if (path.empty() || path[0] != '\\') path = std::string(dir) + "\\" + path;

  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= path.size()) {
    size_t end = path.find('\\', from);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(from, end - from);
    from = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to drop, and the .. is ignored.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    size_t dot = part.find('.');
    // Without a dot, find gives npos, which is not below 8, so such a name is cut to 8 characters
    // too.
    std::string base = part.substr(0, dot < 8 ? dot : 8);
    std::string ext = dot == std::string::npos ? "" : part.substr(dot + 1, 3);
    parts.push_back(ext.empty() ? base : base + "." + ext);
  }
  std::string result = std::string(1, char('a' + drive - 1)) + ":\\";
  for (size_t i = 0; i < parts.size(); ++i) result += (i ? "\\" : "") + parts[i];
  if (result.size() > kMaxFileName) return false;
  for (char& c : result) c = char(rt::ToLower(uint8_t(c)));
  std::memcpy(out, result.c_str(), result.size() + 1);
  return true;
}

bool ExpandDirectoryName(char* name) {
  size_t n = std::strlen(name);
  bool root = n > 0 && name[n - 1] == '\\';
  if (!root) {
    uint16_t attributes = 0;
    if (Attributes(name, &attributes) != 0 || !(attributes & 0x10)) return false;
  }
  const char* tail = root ? "*.*" : "\\*.*";
  if (n + std::strlen(tail) > kMaxFileName) return false;
  std::strcpy(name + n, tail);
  return true;
}

int ResolveFileName(char* name) {
  if (!WriteDownFileName(name, name)) return 1;
  ExpandDirectoryName(name);
  if (HasWildcards(name) && !PickFile(name, name)) return 2;
  uint16_t attributes = 0;
  // Asked about the final name, which the picklist may have replaced; a name that is still a
  // directory counts as missing.
  return Attributes(name, &attributes) != 0 || (attributes & 0x10) ? 1 : 0;
}
