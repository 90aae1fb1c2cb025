#include "editor/model/recovery.h"

#include <cstring>

#include "editor/base/loop_state.h"
#include "editor/base/editor.h"
#include "editor/base/host_path.h"
#include "editor/model/file_ring.h"
#include "editor/model/saver.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "runtime/dos_call.h"
#include "runtime/dos_files.h"
#include "runtime/strings.h"

namespace {

constexpr char kKeptText[] = "Unsaved text of ";
constexpr char kKeptIn[] = " is kept in ";
constexpr char kKeptNoName[] = "Unsaved text is kept in ";
constexpr char kPartText[] = "Only part of the unsaved text of ";
constexpr char kPartIn[] = " is kept, in ";
constexpr char kPartNoName[] = "Only part of the unsaved text is kept, in ";
constexpr uint8_t kLastNumber = 99;
// "PELMATSR.R" and the two digits.
constexpr size_t kBaseLength = 10;
constexpr size_t kCopyNameLength = kBaseLength + 2;

constexpr uint16_t kErrFileExists = 80;
// Where copies go when the swap directory takes none: the private directory, then home.
constexpr const char* kOtherPlaces[] = {"T:\\", "C:\\"};
constexpr size_t kPlaces = 1 + sizeof kOtherPlaces / sizeof kOtherPlaces[0];

const rt::Program& P() { return ed::prog(); }
LoopState& L() { return ed::Loop(); }

// The directory of place 0 (the swap directory) or of a place copies go to after it.
const char* Place(size_t place) { return place == 0 ? L().swapDir : kOtherPlaces[place - 1]; }

// Whether an earlier place is the same directory, which has been looked at then.
bool SeenBefore(size_t place) {
  for (size_t i = 0; i < place; ++i) {
    if (rt::ToUpper(uint8_t(Place(i)[0])) == rt::ToUpper(uint8_t(Place(place)[0])) &&
        std::strcmp(Place(i) + 1, Place(place) + 1) == 0) {
      return true;
    }
  }
  return false;
}

// The file of this kind ('R' the copy, 'P' a copy written only in part, 'N' its name) and
// number in the directory, written into out (112 bytes) in lower case like the editor's
// other names.
void RecoveryName(const char* dir, char kind, uint8_t number, char* out) {
  size_t n = strnlen(dir, sizeof L().swapDir - 1);
  std::memcpy(out, dir, n);
  std::memcpy(out + n, kRecoveryCopyPattern, kBaseLength);
  out[n + kBaseLength - 1] = kind;
  out[n + kBaseLength] = char('0' + number / 10);
  out[n + kBaseLength + 1] = char('0' + number % 10);
  out[n + kCopyNameLength] = 0;
  for (size_t i = 0; i < n + kCopyNameLength; ++i) out[i] = char(rt::ToLower(uint8_t(out[i])));
}

bool Exists(const char* name) {
  uint16_t attributes = 0;
  return rt::DosGetAttributes(P(), ed::Near(name), &attributes) == 0;
}

// The file's name, as one line, into a name file, committed; closes it.
void WriteName(uint16_t handle, const char* name) {
  char* line = L().name;
  size_t n = strnlen(name, kMaxFileName);
  std::memcpy(line, name, n);
  std::memcpy(line + n, "\r\n", 2);
  uint16_t done = 0;
  rt::DosWrite(P(), handle, ed::Near(line), uint16_t(n + 2), &done);
  rt::DosCommit(P(), handle);
  rt::DosClose(P(), handle);
}

// A number whose copy and name file are both new, and that has no part copy, in the first
// place from *place on that takes files: the two are created (and closed), their names in
// copy and nameFile, the file's name in the name file. The copy comes first, so that a start of another session never takes a
// name file for one whose copy was removed. 0 when no number is left.
uint8_t ClaimNumber(uint8_t first, size_t* place, char* copy, char* nameFile, const char* fileName) {
  for (; *place < kPlaces; ++*place, first = 1) {
    const char* dir = Place(*place);
    for (uint8_t number = first; number <= kLastNumber; ++number) {
      RecoveryName(dir, 'P', number, copy);
      if (Exists(copy)) continue;
      RecoveryName(dir, 'R', number, copy);
      RecoveryName(dir, 'N', number, nameFile);
      uint16_t nameHandle = 0, copyHandle = 0;
      uint16_t error = rt::DosCreateNew(P(), ed::Near(copy), 0, &copyHandle);
      if (error == kErrFileExists) continue;
      if (error != 0) break;  // this directory takes no file
      rt::DosClose(P(), copyHandle);
      if (rt::DosCreateNew(P(), ed::Near(nameFile), 0, &nameHandle) != 0) {
        rt::DosDelete(P(), ed::Near(copy));
        continue;
      }
      WriteName(nameHandle, fileName);
      return number;
    }
  }
  return 0;
}


// The two digits at the end of a copy's name as find gives it ("PELMATSR.R07"); 0 for any
// other name.
uint8_t NumberOf(const char* found) {
  if (strnlen(found, 13) != kCopyNameLength) return 0;
  uint8_t tens = uint8_t(found[kBaseLength]), ones = uint8_t(found[kBaseLength + 1]);
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
  return uint8_t((tens - '0') * 10 + (ones - '0'));
}

// The numbers of the files of one kind in the directory.
void FindNumbers(const char* dir, char kind, bool (&found)[kLastNumber + 1]) {
  for (bool& f : found) f = false;
  char* pattern = L().name;
  RecoveryName(dir, kind, 0, pattern);
  size_t n = std::strlen(pattern);
  pattern[n - 2] = pattern[n - 1] = '?';
  rt::UseOwnDta(P(), ed::Near(L().dta));
  for (uint16_t error = rt::DosFindFirst(P(), ed::Near(pattern), 0); error == 0; error = rt::DosFindNext(P())) {
    if (uint8_t number = NumberOf(reinterpret_cast<const char*>(L().dta + rt::kDtaName))) found[number] = true;
  }
  rt::RestoreDta(P());
}

// The name the name file of this number holds, into out; 0 when it has none.
size_t NameOfCopy(const char* dir, uint8_t number, char* out) {
  char* nameFile = L().name;
  RecoveryName(dir, 'N', number, nameFile);
  uint16_t handle = 0;
  if (rt::DosOpen(P(), ed::Near(nameFile), rt::kOpenRead, &handle) != 0) return 0;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(L().name);
  uint16_t done = 0;
  uint16_t error = rt::DosRead(P(), handle, ed::Near(bytes), sizeof L().name, &done);
  rt::DosClose(P(), handle);
  return error == 0 ? RecoveredName(bytes, done, out) : 0;
}

}  // namespace

size_t RecoveredName(const uint8_t* bytes, size_t n, char* out) {
  size_t length = 0;
  while (length < n && bytes[length] != '\r' && bytes[length] != '\n') {
    uint8_t c = bytes[length];
    if (c <= ' ' || c > '~' || length == kMaxFileName) {
      out[0] = 0;
      return 0;
    }
    out[length++] = char(c);
  }
  out[length] = 0;
  return length;
}

uint16_t KeepUnsavedText(uint8_t* numbers, uint8_t* places, uint8_t* count) {
  FileRingState& ring = ed::Files();
  if (ring.fileCount == 0) return 0;
  if (!CommitLine()) {
    // The cursor line's edit has no room in the store: the rest of this file is kept all the
    // same, and so are the other files, which the pending edit would keep from being reached.
    ring.current.modified = 1;
    ed::Line().dirty = 0;
  }
  uint16_t kept = 0;
  uint8_t next = 1;
  size_t place = 0;
  uint16_t start = ring.current.fileNumber;
  do {
    if (ring.current.kind == kFileKind && ring.current.modified) {
      uint8_t number = ClaimNumber(next, &place, ring.tempPath, ring.backupPath, ring.current.name);
      if (number == 0) break;
      next = uint8_t(number + 1);
      const bool precaution = numbers && places && count;
      if (precaution) {
        numbers[*count] = number;
        places[(*count)++] = uint8_t(place);
      }
      if (WriteTextFile(ring.tempPath, false, false)) {
        // Its text is safe: asked again, the ending session does not keep it twice.
        if (!precaution) ring.current.modified = 0;
        ++kept;
      } else {
        // What the disk took is all there is of the text now: it stays, under the name that
        // says it is not whole (free when the number was claimed).
        RecoveryName(Place(place), 'P', number, L().name);
        rt::DosRename(P(), ed::Near(ring.tempPath), ed::Near(L().name));
      }
    }
    StepFile(0);
  } while (ring.current.fileNumber != start);
  return kept;
}

bool KeepTextOf(const char* fileName, WriteCopyFn write, void* context, uint8_t* numbers,
                uint8_t* places, uint8_t* count) {
  FileRingState& ring = ed::Files();
  size_t place = 0;
  uint8_t number = ClaimNumber(1, &place, ring.tempPath, ring.backupPath, fileName);
  if (number == 0) return false;
  numbers[*count] = number;
  places[(*count)++] = uint8_t(place);
  uint16_t handle = 0;
  if (rt::DosOpen(P(), ed::Near(ring.tempPath), rt::kOpenWrite, &handle) != 0) return false;
  bool written = write(handle, context);
  return rt::DosClose(P(), handle) == 0 && written;
}

void DropRecoveryCopies(const uint8_t* numbers, const uint8_t* places, uint8_t count) {
  char* name = L().name;
  for (uint8_t i = 0; i < count; ++i) {
    for (char kind : {'R', 'P', 'N'}) {
      RecoveryName(Place(places[i]), kind, numbers[i], name);
      rt::DosDelete(P(), ed::Near(name));
    }
  }
}

void ReportRecoveryCopies(void (*printLine)(std::initializer_list<const char*> pieces)) {
  for (size_t place = 0; place < kPlaces; ++place) {
    if (SeenBefore(place)) continue;
    const char* dir = Place(place);
    // Name files first: a copy being renamed to a part copy meanwhile is seen as one or the
    // other, and a name file is gone only when its copy was gone before.
    bool copies[kLastNumber + 1], parts[kLastNumber + 1], names[kLastNumber + 1];
    FindNumbers(dir, 'N', names);
    FindNumbers(dir, 'R', copies);
    FindNumbers(dir, 'P', parts);
    FileRingState& ring = ed::Files();
    for (uint8_t number = 1; number <= kLastNumber; ++number) {
      if (copies[number] || parts[number]) {
        bool whole = copies[number];
        RecoveryName(dir, whole ? 'R' : 'P', number, ring.tempPath);
        if (names[number] && NameOfCopy(dir, number, L().answer) != 0) {
          printLine({whole ? kKeptText : kPartText, L().answer, whole ? kKeptIn : kPartIn, ring.tempPath,
                     HostPathNote(ring.tempPath)});
        } else {
          printLine({whole ? kKeptNoName : kPartNoName, ring.tempPath, HostPathNote(ring.tempPath)});
        }
      } else if (names[number]) {
        RecoveryName(dir, 'N', number, ring.backupPath);
        rt::DosDelete(P(), ed::Near(ring.backupPath));
      }
    }
  }
}
