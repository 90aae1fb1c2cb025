#include "editor/model/saver.h"

#include <cstring>

#include "editor/base/message_texts.h"
#include "editor/text/block.h"
#include "editor/base/config_area.h"
#include "editor/base/loop_state.h"
#include "editor/base/editor.h"
#include "editor/model/file_ring.h"
#include "editor/model/line_writer.h"
#include "editor/display/painter.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/text/text_encoding.h"
#include "editor/base/report.h"
#include "editor/model/model_parts.h"
#include "editor/ui/messages.h"
#include "runtime/dos_call.h"
#include "runtime/dos_files.h"

namespace {

constexpr char kPartial[] = "Can't save partial files";
constexpr char kReadOnly[] = "Can't save READONLY files";
constexpr char kCantReplace[] = "Can't erase or rename original file";
constexpr char kErrorRenaming[] = "Error renaming file.";
constexpr char kChangedOnDisk[] = "File changed on disk.  Overwrite?";
constexpr char kOldTextKept[] = "Old text kept in ";
constexpr char kBackupExtension[] = ".bak";

constexpr uint16_t kInvalidFunction = 1;
constexpr uint16_t kWriteFault = 29;

const rt::Program& P() { return ed::prog(); }

// The directory part of a name: up to and including its last "\".
size_t DirectoryLength(const char* name) {
  const char* last = std::strrchr(name, '\\');
  return last ? size_t(last - name + 1) : 0;
}

// The name with its extension (from the last "." of its last component) replaced by ".bak",
// or with ".bak" appended; false when that would be too long. A DOS without host file
// services names backups so.
bool BackupName(const char* name, char* out, size_t room) {
  size_t dir = DirectoryLength(name);
  const char* dot = std::strrchr(name + dir, '.');
  size_t keep = dot ? size_t(dot - name) : std::strlen(name);
  if (keep + sizeof kBackupExtension > room) return false;
  std::memcpy(out, name, keep);
  std::memcpy(out + keep, kBackupExtension, sizeof kBackupExtension);
  return true;
}

// The lines (or the block's) to an open file, committed to the disk. False after the failure
// was shown.
bool WriteLines(uint16_t handle, bool blockOnly) {
  FileRecord& f = ed::Files().current;
  LineWriter out;
  BeginLines(out, handle, f.loaded, ed::StandInTable());
  int16_t first = 1, last = f.lineCount;
  bool block = blockOnly && BlockInCurrentFile();
  if (block) {
    const BlockState& k = ed::Block();
    first = k.beginLine;
    last = k.endLine;
    if (k.type != kLineBlock && k.type != kColumnBlock && k.endColumn <= 1) --last;
  }
  const LinePlace here = CurrentLinePlace();
  if (first <= last) {
    HeadLine();
    GotoLineNumber(first);
    for (int16_t n = first; n <= last && f.lineNumber == n; ++n) {
      uint16_t length = 0;
      FarPtr text = LineText(block, &length);
      // A piece of a line the load split goes on without a line end, but for the last written.
      const bool goesOn = n < last && CurrentLineGoesOn();
      if (!WriteLine(out, ed::mem().at(text.linear(), length), length, goesOn)) break;
      if (!NextLine()) break;
    }
  }
  bool written = EndLines(out);
  ReturnToLine(here);
  return written;
}

SaveState& S() { return ed::Save(); }

// Whether two names are one file to DOS.
bool SameFile(const char* a, const char* b) {
  SaveState& s = S();
  return rt::DosTrueName(P(), ed::Near(a), ed::Near(s.target)) == 0 &&
         rt::DosTrueName(P(), ed::Near(b), ed::Near(s.temp)) == 0 && std::strcmp(s.target, s.temp) == 0;
}

// The file a save of the name writes (its true name) and its backup's name; the host's facts
// about it (kHostChanged, kHostInPlace).
uint16_t PrepareTarget(const char* name) {
  SaveState& s = S();
  if (rt::DosTrueName(P(), ed::Near(name), ed::Near(s.target)) != 0) {
    std::strncpy(s.target, name, sizeof s.target - 1);
    s.target[sizeof s.target - 1] = 0;
  }
  s.backup[0] = 0;
  uint16_t flags = 0;
  uint16_t error = rt::DosHostFileState(P(), ed::Near(s.target), ed::Near(s.backup), &flags);
  if (error == kInvalidFunction) {
    // A name that already ends in ".bak" is its own backup name: it gets none, so that the
    // old text is not removed before the new one is written.
    if (!BackupName(s.target, s.backup, sizeof s.backup) || std::strcmp(s.backup, s.target) == 0) {
      s.backup[0] = 0;
    }
  } else if (error != 0) {
    s.backup[0] = 0;
  }
  return error == 0 ? flags : 0;
}

// The file that must keep its inode: a backup copy first, then the text written over it.
uint16_t WriteInPlace(bool blockOnly, bool keepBackup) {
  SaveState& s = S();
  uint16_t error = s.backup[0] ? rt::DosHostBackupCopy(P(), ed::Near(s.target), ed::Near(s.backup)) : 1;
  if (error != 0) {
    ReportError(error == kWriteFault ? msg::kDiskFull : msg::kErrorOpening);
    return 0;
  }
  if (!WriteTextFile(s.target, false, blockOnly)) {
    ReportError(ComposeMessage({kOldTextKept, s.backup}));
    return 0;
  }
  if (!keepBackup) rt::DosDelete(P(), ed::Near(s.backup));
  return 1;
}

// The lines to the prepared target.
uint16_t WriteTarget(bool blockOnly, bool keepBackup, uint16_t flags) {
  SaveState& s = S();
  size_t dir = DirectoryLength(s.target);
  // A device has no directory to put a temporary file in: it is written to.
  if (dir == 0) return WriteTextFile(s.target, false, blockOnly);
  uint16_t attributes;
  bool exists = rt::DosGetAttributes(P(), ed::Near(s.target), &attributes) == 0;
  if (exists && (flags & rt::kHostInPlace)) return WriteInPlace(blockOnly, keepBackup);
  std::memcpy(s.temp, s.target, dir);
  s.temp[dir] = 0;
  uint16_t handle;
  if (rt::DosCreateUnique(P(), ed::Near(s.temp), 0, &handle) != 0) {
    ReportError(msg::kErrorOpening);
    return 0;
  }
  bool written = WriteLines(handle, blockOnly);
  rt::DosClose(P(), handle);
  if (!written) {
    rt::DosDelete(P(), ed::Near(s.temp));
    return 0;
  }
  // The new text is on disk: now the older backup may go, and the old text take its place.
  bool backup = keepBackup && s.backup[0];
  if (exists) {
    if (backup) rt::DosDelete(P(), ed::Near(s.backup));
    uint16_t error = backup ? rt::DosRename(P(), ed::Near(s.target), ed::Near(s.backup))
                            : rt::DosDelete(P(), ed::Near(s.target));
    if (error != 0) {
      rt::DosDelete(P(), ed::Near(s.temp));
      ReportError(kCantReplace);
      return 0;
    }
  }
  if (rt::DosRename(P(), ed::Near(s.temp), ed::Near(s.target)) != 0) {
    if (exists && backup && rt::DosRename(P(), ed::Near(s.backup), ed::Near(s.target)) == 0) {
      rt::DosDelete(P(), ed::Near(s.temp));
    }
    ReportError(kErrorRenaming);
    return 0;
  }
  return 1;
}

}  // namespace

uint16_t WriteTextFile(const char* name, bool append, bool blockOnly) {
  // An edit of the cursor line that cannot be stored would be missing from the file: then
  // nothing is opened, and the edit stays in the buffer for a later save. The line goes in
  // before the write buffer takes the largest free block.
  if (!CommitLine()) return 0;
  uint16_t handle = 0;
  uint32_t length = 0;
  uint16_t error = append ? rt::DosOpen(P(), ed::Near(name), rt::kOpenWrite, &handle)
                          : rt::DosCreate(P(), ed::Near(name), 0, &handle);
  if (error == 0 && append) {
    error = rt::DosSeekEnd(P(), handle, &length);
    if (error != 0) rt::DosClose(P(), handle);
  }
  if (error != 0) {
    ReportError(msg::kErrorOpening);
    return 0;
  }
  bool written = WriteLines(handle, blockOnly);
  if (!written && append && rt::DosSeek(P(), handle, length) == 0) {
    uint16_t done;
    rt::DosWrite(P(), handle, ed::Near(ed::Files().carry), 0, &done);  // cut back to the old end
  }
  rt::DosClose(P(), handle);
  return written ? 1 : 0;
}

uint16_t ReplaceFile(const char* name, bool blockOnly, bool keepBackup) {
  if (!CommitLine()) return 0;
  const FileRecord& f = ed::Files().current;
  if (f.partial && SameFile(name, f.name)) {
    ReportError(kPartial);
    return 0;
  }
  uint16_t flags = PrepareTarget(name);
  return WriteTarget(blockOnly, keepBackup, flags);
}

uint16_t SaveFile(const CommandCall&) {
  FileRingState& ring = ed::Files();
  FileRecord& f = ring.current;
  if (f.partial) {
    ReportError(kPartial);
    return 0;
  }
  if (f.readOnly) {
    ReportError(kReadOnly);
    return 0;
  }
  if (!CommitLine()) return 0;  // nothing is touched on disk while the edit has no room
  ReportStatus(ComposeMessage({msg::kWriting, f.name}));
  uint16_t flags = PrepareTarget(f.name);
  if ((flags & rt::kHostChanged) && AskYesNo(kChangedOnDisk) != 0) return 0;
  if (!WriteTarget(false, ed::Cfg().MakeBackups != 0, flags)) return 0;
  f.modified = 0;
  RequestRepaint(Repaint::Status);
  return 1;
}

namespace ed {
SaveState& Save() { return seg::Model().save; }
}  // namespace ed
