#include "editor/model/loader.h"

#include <cstdio>

#include "editor/base/message_texts.h"
#include "editor/base/config_area.h"
#include "editor/base/loop_state.h"
#include "editor/base/editor.h"
#include "editor/model/file_ring.h"
#include "editor/display/painter.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/base/report.h"
#include "editor/text/line_scan.h"
#include "editor/text/text_encoding.h"
#include "runtime/dos_call.h"
#include "runtime/dos_files.h"
#include "runtime/far_heap.h"

namespace {

constexpr char kLoading[] = "Loading...";
constexpr char kLinesRead[] = " lines read...";
constexpr char kNotLoaded[] = "Entire file NOT loaded";
constexpr char kLinesSplit[] = "Long lines split";
constexpr char kReadOnly[] = "File is marked as READONLY";
constexpr char kNewFile[] = "Editing new file: ";
constexpr char kCharactersLost[] = "Too many characters the PC cannot show: file can't be saved";

constexpr uint32_t kMaxChunk = 61440;
constexpr uint32_t kCarryBytes = kMaxLineLength;
constexpr int16_t kMaxLines = 32767;  // the line count is a signed word

const rt::Program& P() { return ed::prog(); }

// The read buffer of a chunk: the last of up to four equal blocks allocated in a row.
FarPtr AllocateChunk(uint32_t chunk) {
  FarPtr got[4];
  int n = 0;
  while (n < 4) {
    got[n] = rt::FarAlloc(P(), chunk);
    if (got[n].isNull()) break;
    ++n;
  }
  for (int i = 0; i + 1 < n; ++i) rt::FarFree(P(), got[i], chunk);
  return n ? got[n - 1] : FarPtr();
}

void ShowLineCount(uint32_t lines) {
  char count[12];
  std::snprintf(count, sizeof count, "%u", unsigned(lines));
  ReportStatus(ComposeMessage({count, kLinesRead}));
}

// Whether the whole file is UTF-8, read once through before its lines are taken; the file is
// back at its start. A file that cannot be read through is taken byte for byte.
bool ReadsAsUtf8(uint16_t handle) {
  Memory& m = ed::mem();
  uint32_t size = rt::FarLargest(P());
  if (size > kMaxChunk) size = kMaxChunk;
  FarPtr buffer = size > kCarryBytes ? rt::FarAlloc(P(), size) : FarPtr();
  bool far = !buffer.isNull();
  if (!far) {
    buffer = ed::Near(ed::Files().carry);
    size = sizeof ed::Files().carry;
  }
  Utf8Reader reader;
  uint16_t got = 0;
  bool readable = true;
  do {
    readable = rt::DosRead(P(), handle, buffer, uint16_t(size), &got) == 0;
    const uint8_t* bytes = m.at(buffer.linear(), got);
    for (uint16_t i = 0; readable && i < got && !reader.bad; ++i) reader.take(bytes[i]);
  } while (readable && got == size && !reader.bad);
  if (far) rt::FarFree(P(), buffer, size);
  return rt::DosSeek(P(), handle, 0) == 0 && readable && reader.valid();
}

}  // namespace

int16_t LoadFile(const char* name, bool* lfOnly, TextEncoding* encoding) {
  Memory& m = ed::mem();
  FileRingState& ring = ed::Files();
  FileRecord& f = ring.current;
  uint16_t handle;
  if (rt::DosOpen(P(), ed::Near(name), rt::kOpenRead, &handle) != 0) {
    ReportError(msg::kErrorOpening);
    return kLoadCannotOpen;
  }
  ReportStatus(kLoading);
  bool utf8 = ReadsAsUtf8(handle), kept = true;
  uint32_t lines = 0, lfEnds = 0, crLfEnds = 0;
  uint16_t carry = 0, split = 0;
  bool end = false, piece = false;
  int16_t status = 0;
  while (status == 0 && !end) {
    uint32_t largest = rt::FarLargest(P()), total = rt::FarTotal(P());
    uint32_t chunk = total / 4;
    if (chunk > kMaxChunk) chunk = kMaxChunk;
    if (chunk > largest) chunk = largest;
    if (largest <= kCarryBytes || chunk <= kCarryBytes) {
      status = kLoadNoMemory;
      break;
    }
    FarPtr buffer = AllocateChunk(chunk);
    if (buffer.isNull()) {
      status = kLoadNoMemory;
      break;
    }
    if (lines > 0) ShowLineCount(lines);
    uint16_t asked = uint16_t(chunk - carry), got = 0;
    uint16_t error = rt::DosRead(P(), handle, buffer.advanced(carry), asked, &got);
    if (error != 0) {
      ReportError(msg::kErrorReading);
      status = int16_t(error);
      got = 0;
    }
    end = got < asked;
    m.write(buffer.linear(), ring.carry, carry);
    LineScanner scan{m.at(buffer.linear(), uint32_t(carry) + got), uint32_t(carry) + got, 0, end};
    carry = 0;
    ScannedLine line;
    while (NextScannedLine(scan, &line)) {
      if (line.end == LineEnd::CtrlZ && line.length == 0) continue;  // only the Ctrl-Z
      if (utf8) {
        uint8_t* text = m.at(buffer.linear() + line.start, line.length);
        if (line.end == LineEnd::Split) {  // the piece ends where a character does
          uint16_t tail = Utf8TailToCarry(text, line.length);
          line.length = uint16_t(line.length - tail);
          scan.at -= tail;
        }
        Decoded d = DecodeUtf8(text, line.length, text, ed::StandInTable());
        line.length = d.length;
        kept = kept && d.kept;
      }
      const FarPtr before = f.currentLine;
      if (f.lineCount >= kMaxLines ||
          !InsertLineAfter(buffer.advanced(line.start), line.length)) {
        status = kLoadNoMemory;
        break;
      }
      NextLine();
      ++lines;
      // A piece of a longer line goes on in the line read after it, and is written back so.
      if (piece) ed::Far<LineRecord>(before).length |= kFragmentBit;
      piece = line.end == LineEnd::Split;
      if (piece) ++split;
      if (line.end == LineEnd::Lf) ++lfEnds;
      if (line.end == LineEnd::CrLf) ++crLfEnds;
    }
    if (status == 0 && scan.at < scan.count) {
      carry = uint16_t(scan.count - scan.at);
      m.read(buffer.linear() + scan.at, ring.carry, carry);
    }
    rt::FarFree(P(), buffer, chunk);
  }
  rt::DosClose(P(), handle);
  if (status == kLoadNoMemory) ReportError(kNotLoaded);
  if (split > 0) ReportError(kLinesSplit);
  if (!kept) ReportError(kCharactersLost);
  if (encoding) *encoding = !utf8 ? TextEncoding::PcBytes : kept ? TextEncoding::Utf8 : TextEncoding::Utf8Lost;
  if (lfOnly) *lfOnly = lfEnds > 0 && crLfEnds == 0;
  return status;
}

int16_t EnsureLoaded() {
  FileRecord& f = ed::CurrentFile();
  RequestRepaint(Repaint::Status);
  RequestRepaint(Repaint::Window);
  int16_t status = 0;
  if (!(f.loaded & kLoadedFlag)) {
    uint8_t loaded = kLoadedFlag | kUtf8Flag;  // a new file is written as the host's files are
    if (!f.newFile) {
      if (ed::Loop().quittingAll || ed::Loop().savingAll) return 1;
      bool lfOnly = false;
      TextEncoding encoding = TextEncoding::Utf8;
      status = LoadFile(f.name, &lfOnly, &encoding);
      if (lfOnly) loaded |= kLfOnlyFlag;
      if (encoding == TextEncoding::PcBytes) loaded &= uint8_t(~kUtf8Flag);
      if (encoding == TextEncoding::Utf8Lost) f.partial = 1;  // a character would be lost
      // What was read is not the whole file on disk: saving it over that file would lose
      // the rest. A file that has gone meanwhile may be written anew.
      uint16_t attributes;
      if (status == kLoadNoMemory ||
          (status != 0 && rt::DosGetAttributes(P(), ed::Near(f.name), &attributes) == 0)) {
        f.partial = 1;
      }
      if (f.readOnly) ReportError(kReadOnly);
    }
    if (f.lineCount == 0) {
      HeadLine();
      if (InsertLineAfter(ed::Near(ed::Line().text), 0)) {
        NextLine();
      } else {
        status = kLoadNoMemory;
      }
    }
    f.modified = 0;
    HeadLine();
    NextLine();
    if (f.newFile) {
      ReportStatus(ComposeMessage({kNewFile, f.name}));
      RequestRepaint(Repaint::KeepMessage);
    }
    f.loaded = loaded;
  }
  LoadLine();
  return status;
}
