#include "editor/model/session.h"

#include <cstring>

#include "editor/base/editor.h"
#include "editor/base/host_path.h"
#include "editor/base/loop_state.h"
#include "editor/model/image_recovery.h"
#include "editor/model/swap_image.h"
#include "editor/text/file_ring_state.h"
#include "runtime/dos_call.h"
#include "runtime/dos_files.h"
#include "runtime/handlers.h"
#include "runtime/strings.h"

namespace {

constexpr char kLockTitle[] = "PT session";
constexpr char kNamePrefix[] = "PELMA";
constexpr size_t kPrefixLength = sizeof kNamePrefix - 1;
constexpr size_t kTagLength = kSessionNameLength - kPrefixLength;
constexpr char kTagDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr uint16_t kTags = 36 * 36 * 36;
// The swap files of a session besides its lock: the editor's image, the program's memory,
// the vectors, a child's memory, a checkpoint of the image being written.
constexpr char kLock = '0';
constexpr char kImage = '1';
constexpr char kOtherFiles[] = {'1', '2', '3', '4', '5'};
constexpr uint16_t kErrFileExists = 80;

constexpr char kNotOwn[] = "Not pt's own, left as it is: ";
constexpr char kDeadImage[] = "A pt that ended without warning left its text in ";
constexpr char kRecovered[] = "Unsaved text recovered from a pt that ended without warning: ";
constexpr char kOneFile[] = " file";
constexpr char kFiles[] = " files";
constexpr char kOtherVersion[] = "It was left by another version of pt and is not read.";
constexpr char kDamaged[] = "It is damaged: nothing could be taken from it.";
constexpr char kNotWritten[] = "Its text could not be written to recovery copies: it stays.";

const rt::Program& P() { return ed::prog(); }
LoopState& L() { return ed::Loop(); }
// A lock's bytes, written and read (the loading area is free at start-up).
uint8_t* LockBytes() { return ed::Files().carry; }
constexpr size_t kLockRoom = sizeof ed::Files().carry;

void TagOf(uint16_t number, char* tag) {
  for (size_t i = kTagLength; i-- > 0;) {
    tag[i] = kTagDigits[number % 36];
    number = uint16_t(number / 36);
  }
}

// The session file of this name part ("PELMA000") with the digit, into L().sessionFile, in
// lower case like the editor's other names.
const char* SessionFile(const char* session, char digit) {
  char* out = L().sessionFile;
  size_t n = strnlen(L().swapDir, sizeof L().swapDir - 1);
  std::memcpy(out, L().swapDir, n);
  std::memcpy(out + n, session, kSessionNameLength);
  std::memcpy(out + n + kSessionNameLength, ".SW", 3);
  out[n + kSessionNameLength + 3] = digit;
  out[n + kSessionNameLength + 4] = 0;
  for (char* c = out; *c; ++c) *c = char(rt::ToLower(uint8_t(*c)));
  return out;
}

bool Exists(const char* name) {
  uint16_t attributes = 0;
  return rt::DosGetAttributes(P(), ed::Near(name), &attributes) == 0;
}

// What a lock found in the swap directory is.
enum class Lock { kLive, kDead, kNotOwn };

// With origin, what the lock says of the session's image (false there when it says nothing).
Lock Examine(const char* session, ImageOrigin* origin = nullptr, bool* known = nullptr) {
  const char* lock = SessionFile(session, kLock);
  uint16_t handle = 0;
  // The hosted DOS opens a program's own file only: a link or another user's file is refused.
  if (rt::DosOpen(P(), ed::Near(lock), rt::kOpenRead, &handle) != 0) return Lock::kNotOwn;
  uint8_t* bytes = LockBytes();
  uint16_t done = 0;
  uint16_t error = rt::DosRead(P(), handle, ed::Near(bytes), kLockRoom, &done);
  rt::DosClose(P(), handle);
  if (error != 0 || SessionOwner(bytes, done, L().ownerRecord) == 0) return Lock::kNotOwn;
  if (origin) *known = ReadImageLine(bytes, done, origin);
  bool runs = true;
  if (rt::DosHostOwnerRuns(P(), ed::Near(L().ownerRecord), &runs) != 0) return Lock::kLive;
  return runs ? Lock::kLive : Lock::kDead;
}

void RemoveSessionFiles(const char* session) {
  for (char digit : kOtherFiles) rt::DosDelete(P(), ed::Near(SessionFile(session, digit)));
  rt::DosDelete(P(), ed::Near(SessionFile(session, kLock)));
}

// A session that ended without warning: the unsaved text of the image it left becomes
// recovery copies, and then its files go; an image that cannot be so turned (another
// version's, a damaged one, or a disk without room for the copies) is kept and named, with
// the reason. Without an image its files only take room, and go.
void LookAtDeadSession(const char* session, const ImageOrigin& origin, bool known,
                       PrintPiecesFn printLine) {
  if (!Exists(SessionFile(session, kImage))) {
    RemoveSessionFiles(session);
    return;
  }
  uint16_t copies = 0;
  ImageRecovery result = known ? RecoverSwapImage(SessionFile(session, kImage), origin, &copies)
                               : ImageRecovery::kOtherLayout;
  const char* reason = kNotWritten;
  switch (result) {
    case ImageRecovery::kRecovered: {
      char count[6];
      rt::UIntToDecimal(copies, count);
      printLine({kRecovered, count, copies == 1 ? kOneFile : kFiles});
      RemoveSessionFiles(session);
      return;
    }
    case ImageRecovery::kNothingUnsaved:
      RemoveSessionFiles(session);
      return;
    case ImageRecovery::kOtherLayout:
      reason = kOtherVersion;
      break;
    case ImageRecovery::kDamaged:
      reason = kDamaged;
      break;
    case ImageRecovery::kNotWritten:
      break;
  }
  const char* image = SessionFile(session, kImage);
  printLine({kDeadImage, image, HostPathNote(image)});
  printLine({reason});
}

// The name parts of the locks in the swap directory, looked at one by one.
void LookAtSessions(PrintPiecesFn printLine) {
  char* pattern = L().name;
  size_t n = strnlen(L().swapDir, sizeof L().swapDir - 1);
  std::memcpy(pattern, L().swapDir, n);
  std::memcpy(pattern + n, "PELMA???.SW0", 13);
  // Find is done before any lock is opened: the DTA holds the search.
  char found[64][kSessionNameLength];
  size_t count = 0;
  rt::UseOwnDta(P(), ed::Near(L().dta));
  for (uint16_t e = rt::DosFindFirst(P(), ed::Near(pattern), 0); e == 0 && count < 64; e = rt::DosFindNext(P())) {
    const char* name = reinterpret_cast<const char*>(L().dta + rt::kDtaName);
    if (strnlen(name, 13) == 12 && name[kSessionNameLength] == '.') {
      std::memcpy(found[count++], name, kSessionNameLength);
    }
  }
  rt::RestoreDta(P());
  for (size_t i = 0; i < count; ++i) {
    ImageOrigin origin;
    bool known = false;
    if (Examine(found[i], &origin, &known) == Lock::kDead) LookAtDeadSession(found[i], origin, known, printLine);
  }
}

// The lock of a new session: its owner's record behind the title line, and where its image
// comes from.
bool WriteLock(uint16_t handle, const ImageOrigin& origin) {
  char* text = reinterpret_cast<char*>(LockBytes());
  size_t n = sizeof kLockTitle - 1;
  std::memcpy(text, kLockTitle, n);
  text[n++] = '\r';
  text[n++] = '\n';
  if (rt::DosHostOwnerRecord(P(), ed::Near(L().ownerRecord)) != 0) L().ownerRecord[0] = 0;
  L().ownerRecord[sizeof L().ownerRecord - 1] = 0;
  size_t r = std::strlen(L().ownerRecord);
  static_assert(sizeof kLockTitle + sizeof L().ownerRecord + 2 + kImageLineBytes <= kLockRoom);
  std::memcpy(text + n, L().ownerRecord, r);
  n += r;
  text[n++] = '\r';
  text[n++] = '\n';
  n += WriteImageLine(origin, text + n);
  uint16_t done = 0;
  bool ok = rt::DosWrite(P(), handle, ed::Near(text), uint16_t(n), &done) == 0 && done == n;
  return rt::DosClose(P(), handle) == 0 && ok;
}

// None of the session's other files may be there: the kernel makes them new. Create new
// finds anything in the way, a dangling link too.
bool NamesFree(const char* session, PrintPiecesFn printLine) {
  for (char digit : kOtherFiles) {
    uint16_t handle = 0;
    uint16_t error = rt::DosCreateNew(P(), ed::Near(SessionFile(session, digit)), 0, &handle);
    if (error == kErrFileExists) {
      const char* file = SessionFile(session, digit);
      printLine({kNotOwn, file, HostPathNote(file)});
      return false;
    }
    if (error == 0) {
      rt::DosClose(P(), handle);
      rt::DosDelete(P(), ed::Near(SessionFile(session, digit)));
    }
  }
  return true;
}

}  // namespace

size_t SessionOwner(const uint8_t* bytes, size_t n, char* out) {
  out[0] = 0;
  size_t title = sizeof kLockTitle - 1;
  if (n < title + 2 || std::memcmp(bytes, kLockTitle, title) != 0 || bytes[title] != '\r' ||
      bytes[title + 1] != '\n') {
    return 0;
  }
  size_t length = 0;
  for (size_t at = title + 2; at < n && bytes[at] != '\r' && bytes[at] != '\n'; ++at) {
    uint8_t c = bytes[at];
    if (c < ' ' || c > '~' || length + 1 == rt::kOwnerRecordBytes) {
      out[0] = 0;
      return 0;
    }
    out[length++] = char(c);
  }
  out[length] = 0;
  return length;
}

namespace {

bool Claim(PrintPiecesFn printLine, const ImageOrigin& origin) {
  LookAtSessions(printLine);
  char session[kSessionNameLength + 1] = {};
  std::memcpy(session, kNamePrefix, kPrefixLength);
  for (uint16_t number = 0; number < kTags; ++number) {
    TagOf(number, session + kPrefixLength);
    uint16_t handle = 0;
    uint16_t error = rt::DosCreateNew(P(), ed::Near(SessionFile(session, kLock)), 0, &handle);
    if (error == kErrFileExists) {
      // Another session's, live or dead (looked at above), or not the user's at all.
      if (Examine(session) == Lock::kNotOwn) {
        const char* lock = SessionFile(session, kLock);
        printLine({kNotOwn, lock, HostPathNote(lock)});
      }
      continue;
    }
    if (error != 0) return false;  // the directory takes no file
    if (!WriteLock(handle, origin)) {
      rt::DosDelete(P(), ed::Near(SessionFile(session, kLock)));
      return false;  // a full disk: no swap file would fit either
    }
    if (!NamesFree(session, printLine)) {
      rt::DosDelete(P(), ed::Near(SessionFile(session, kLock)));
      continue;
    }
    std::memcpy(L().session, session, sizeof session);
    return true;
  }
  return false;
}

}  // namespace

bool ClaimSession(PrintPiecesFn printLine, uint16_t regionSeg) {
  L().session[0] = 0;
  // A swap drive that takes no file (a write-protected one) fails quietly, as the kernel's
  // own attempts do.
  rt::SaveVectors(P());
  rt::InstallHandlers(P());
  bool claimed = Claim(printLine, ImageOrigin{regionSeg, P().dataSeg(), kImageLayout});
  rt::RestoreVectors(P());
  return claimed;
}

void ReleaseSession() {
  if (L().session[0]) rt::DosDelete(P(), ed::Near(SessionFile(L().session, kLock)));
  L().session[0] = 0;
}
