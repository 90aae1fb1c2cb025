/*
 * Writes lines to an open file through one buffer, with the encoding and line ends the file was
 * loaded with. BeginLines sets up the writer, WriteLine fills the buffer and EndLines empties and
 * releases it. The first failure is reported and kept in failed, after which nothing more is
 * written.
 */
#include "editor/model/line_writer.h"

#include <cstring>

#include "editor/base/editor.h"
#include "editor/base/message_texts.h"
#include "editor/base/report.h"
#include "editor/text/file_ring_state.h"
#include "runtime/dos_call.h"
#include "runtime/dos_files.h"
#include "runtime/far_heap.h"

namespace {

constexpr uint32_t kMaxWriteBuffer = 61440;
constexpr char kCrLf[] = "\r\n";

const rt::Program& P() { return ed::prog(); }

bool Flush(LineWriter& w) {
  // To DOS, a write of zero bytes sets the file's length instead of writing.
  if (w.used == 0) return true;
  uint16_t done = 0;
  uint16_t error = rt::DosWrite(P(), w.handle, w.buffer, uint16_t(w.used), &done);
  if (error != 0 || done < w.used) {
    ReportError(error != 0 ? msg::kErrorWriting : msg::kDiskFull);
    w.failed = true;
    return false;
  }
  w.used = 0;
  return true;
}

bool Append(LineWriter& w, const void* bytes, uint16_t n) {
  // Bytes are not split here, so n must fit an empty buffer.
  if (w.used + n >= w.size && !Flush(w)) return false;
  if (n) ed::mem().write(w.buffer.linear() + w.used, bytes, n);
  w.used += n;
  return true;
}

// A line's text as the file keeps it, in pieces that fit even the small write buffer.
bool AppendText(LineWriter& w, const uint8_t* bytes, uint16_t length) {
  if (!w.utf8) return Append(w, bytes, length);
  constexpr uint16_t kPiece = sizeof ed::Files().carry / kMaxEncodedBytes;
  uint8_t encoded[kPiece * kMaxEncodedBytes];
  for (uint16_t done = 0; done < length; done = uint16_t(done + kPiece)) {
    uint16_t n = length - done < kPiece ? uint16_t(length - done) : kPiece;
    if (!Append(w, encoded, uint16_t(EncodeUtf8(bytes + done, n, encoded, *w.standIns)))) return false;
  }
  return true;
}

}  // namespace

void BeginLines(LineWriter& w, uint16_t handle, uint8_t loadedMark, const StandIns& standIns) {
  FileRingState& ring = ed::Files();
  // The writer keeps only a pointer to standIns, which must outlive it. For LF-only files, kCrLf +
  // 1 skips the CR.
  w = LineWriter{handle, FarPtr(), 0, 0, false, (loadedMark & kUtf8Flag) != 0, &standIns,
                 (loadedMark & kLfOnlyFlag) ? kCrLf + 1 : kCrLf};
  uint32_t largest = rt::FarLargest(P());
  w.size = largest < kMaxWriteBuffer ? largest : kMaxWriteBuffer;
  if (w.size >= sizeof ring.carry) w.buffer = rt::FarAlloc(P(), w.size);
  // Without enough far memory the shared carry area serves as buffer.
  if (w.buffer.isNull()) {
    w.size = sizeof ring.carry;
    w.buffer = ed::Near(ring.carry);
  }
}

bool WriteLine(LineWriter& w, const uint8_t* text, uint16_t length, bool goesOn) {
  if (w.failed) return false;
  return AppendText(w, text, length) &&
         (goesOn || Append(w, w.lineEnd, uint16_t(std::strlen(w.lineEnd))));
}

// Needed after a failure too, since it frees the buffer; the handle stays open for the caller.
bool EndLines(LineWriter& w) {
  if (!w.failed) Flush(w);
  if (!w.failed && rt::DosCommit(P(), w.handle) != 0) {
    ReportError(msg::kErrorWriting);
    w.failed = true;
  }
  if (w.buffer != ed::Near(ed::Files().carry)) rt::FarFree(P(), w.buffer, w.size);
  w.buffer = FarPtr();
  return !w.failed;
}
