#include "editor/model/saver.h"

#include <cstring>

#include "editor/base/message_texts.h"
#include "editor/text/block.h"
#include "editor/base/config_area.h"
#include "editor/base/loop_state.h"
#include "editor/base/editor.h"
#include "editor/model/file_ring.h"
#include "editor/display/painter.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/base/report.h"
#include "runtime/dos_call.h"
#include "runtime/dos_files.h"
#include "runtime/far_heap.h"

namespace {

constexpr char kDiskFull[] = "Disk full.";
constexpr char kPartial[] = "Can't save partial files";
constexpr char kReadOnly[] = "Can't save READONLY files";
constexpr char kCantReplace[] = "Can't erase or rename original file";
constexpr char kErrorRenaming[] = "Error renaming file.";
constexpr char kBackupExtension[] = ".bak";

constexpr uint32_t kMaxWriteBuffer = 61440;

const rt::Program& P() { return ed::prog(); }

// The write buffer and what it holds.
struct Output {
  uint16_t handle;
  FarPtr buffer;
  uint32_t size;
  uint32_t used;
  bool failed;
};

bool Flush(Output& out) {
  if (out.used == 0) return true;
  uint16_t done = 0;
  uint16_t error = rt::DosWrite(P(), out.handle, out.buffer, uint16_t(out.used), &done);
  if (error != 0 || done < out.used) {
    ReportError(error != 0 ? msg::kErrorWriting : kDiskFull);
    out.failed = true;
    return false;
  }
  out.used = 0;
  return true;
}

bool Append(Output& out, const void* bytes, uint16_t n) {
  if (out.used + n >= out.size && !Flush(out)) return false;
  if (n) ed::mem().write(out.buffer.linear() + out.used, bytes, n);
  out.used += n;
  return true;
}

// The directory part of a name: up to and including its last "\".
size_t DirectoryLength(const char* name) {
  const char* last = std::strrchr(name, '\\');
  return last ? size_t(last - name + 1) : 0;
}

// The name with its extension (from the last "." of its last component) replaced by ".bak",
// or with ".bak" appended; false when that would be too long.
bool BackupName(const char* name, char* out, size_t room) {
  size_t dir = DirectoryLength(name);
  const char* dot = std::strrchr(name + dir, '.');
  size_t keep = dot ? size_t(dot - name) : std::strlen(name);
  if (keep + sizeof kBackupExtension > room) return false;
  std::memcpy(out, name, keep);
  std::memcpy(out + keep, kBackupExtension, sizeof kBackupExtension);
  return true;
}

}  // namespace

uint16_t WriteTextFile(const char* name, bool append, bool blockOnly) {
  FileRingState& ring = ed::Files();
  FileRecord& f = ring.current;
  // An edit of the cursor line that cannot be stored would be missing from the file: then
  // nothing is opened, and the edit stays in the buffer for a later save. The line goes in
  // before the write buffer takes the largest free block.
  if (!CommitLine()) return 0;
  Output out{0, FarPtr(), 0, 0, false};
  uint16_t error = append ? rt::DosOpen(P(), ed::Near(name), rt::kOpenWrite, &out.handle)
                          : rt::DosCreate(P(), ed::Near(name), 0, &out.handle);
  if (error == 0 && append) {
    error = rt::DosSeekEnd(P(), out.handle);
    if (error != 0) rt::DosClose(P(), out.handle);
  }
  if (error != 0) {
    ReportError(msg::kErrorOpening);
    return 0;
  }
  uint32_t largest = rt::FarLargest(P());
  out.size = largest < kMaxWriteBuffer ? largest : kMaxWriteBuffer;
  if (out.size >= sizeof ring.carry) out.buffer = rt::FarAlloc(P(), out.size);
  if (out.buffer.isNull()) {
    out.size = sizeof ring.carry;
    out.buffer = ed::Near(ring.carry);
  }

  int16_t first = 1, last = f.lineCount;
  bool block = blockOnly && BlockInCurrentFile();
  if (block) {
    const BlockState& k = ed::Block();
    first = k.beginLine;
    last = k.endLine;
    if (k.type != kLineBlock && k.type != kColumnBlock && k.endColumn <= 1) --last;
  }
  const LinePlace here = CurrentLinePlace();
  static constexpr char kCrLf[] = "\r\n";
  const char* lineEnd = (f.loaded & kLfOnlyFlag) ? kCrLf + 1 : kCrLf;
  uint16_t lineEndLength = uint16_t(std::strlen(lineEnd));
  if (!out.failed && first <= last) {
    HeadLine();
    GotoLineNumber(first);
    for (int16_t n = first; n <= last && f.lineNumber == n; ++n) {
      uint16_t length = 0;
      FarPtr text = LineText(block, &length);
      length &= 0x7FFF;
      if (!Append(out, ed::mem().at(text.linear(), length), length) ||
          !Append(out, lineEnd, lineEndLength)) {
        break;
      }
      if (!NextLine()) break;
    }
  }
  if (!out.failed) Flush(out);
  rt::DosClose(P(), out.handle);
  if (out.buffer != ed::Near(ring.carry)) rt::FarFree(P(), out.buffer, out.size);
  ReturnToLine(here);
  return out.failed ? 0 : 1;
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
  size_t dir = DirectoryLength(f.name);
  std::memcpy(ring.tempPath, f.name, dir);
  std::strcpy(ring.tempPath + dir, ed::Loop().tempName);
  ReportStatus(ComposeMessage({msg::kWriting, f.name}));
  // A file whose name already ends in ".bak" is its own backup name: it gets none, so that
  // the old text is not removed before the new one is written.
  bool backup = ed::Cfg().MakeBackups &&
                BackupName(f.name, ring.backupPath, sizeof ring.backupPath) &&
                std::strcmp(ring.backupPath, f.name) != 0;
  if (backup) rt::DosDelete(P(), ed::Near(ring.backupPath));
  if (!WriteTextFile(ring.tempPath, false, false)) {
    rt::DosDelete(P(), ed::Near(ring.tempPath));
    return 0;
  }
  bool oldGone = (backup ? rt::DosRename(P(), ed::Near(f.name), ed::Near(ring.backupPath))
                         : rt::DosDelete(P(), ed::Near(f.name))) == 0;
  if (rt::DosRename(P(), ed::Near(ring.tempPath), ed::Near(f.name)) != 0) {
    ReportError(oldGone ? kErrorRenaming : kCantReplace);
    return 0;
  }
  f.modified = 0;
  RequestRepaint(Repaint::Status);
  return 1;
}
