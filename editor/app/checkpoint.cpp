#include "editor/app/checkpoint.h"

#include <cstring>

#include "editor/base/editor.h"
#include "editor/base/loop_state.h"
#include "editor/base/repaint.h"
#include "editor/base/report.h"
#include "editor/model/file_ring.h"
#include "editor/model/window_ring.h"
#include "editor/text/line_store.h"
#include "kernel/service.h"
#include "platform/pc_facts.h"

namespace {

namespace bda = bios::bda;

// About two seconds of the BIOS clock's 18.2 ticks a second.
constexpr uint32_t kPauseTicks = 36;
constexpr uint32_t kTicksPer10kSeconds = 182065;

constexpr char kNoPlace[] = "Checkpoint failed: the swap directory takes no file";
constexpr char kDiskFull[] = "Checkpoint failed: the disk is full";
constexpr char kWriteError[] = "Checkpoint failed: the disk could not write it";

LoopState& L() { return ed::Loop(); }

uint32_t Ticks() { return ed::mem().rd(bda::At(bda::kTicks)); }

// Ticks from then to now, across midnight too.
uint32_t TicksSince(uint32_t then) {
  uint32_t now = Ticks();
  return now >= then ? now - then : now + bda::kTicksPerDay - then;
}

// What the text is now, in one word: the stored lines' changes, the cursor line's edit that
// is not written back yet, the current file's name and mark, and the files there are.
uint32_t TextMark() {
  uint32_t h = 2166136261u;
  auto mix = [&h](const void* bytes, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  };
  uint32_t edits = TextEdits();
  mix(&edits, sizeof edits);
  const LineBuffer& line = ed::Line();
  if (line.dirty) {
    uint16_t length = line.length < kLineBufferSize ? uint16_t(line.length) : kLineBufferSize;
    mix(&length, sizeof length);
    mix(line.text, length);
  }
  const FileRingState& ring = ed::Files();
  mix(ring.current.name, strnlen(ring.current.name, sizeof ring.current.name));
  mix(&ring.current.modified, 1);
  uint16_t files = ring.fileCount;
  mix(&files, sizeof files);
  return h;
}

bool Pending() { return L().edits != L().checkpointedEdits || TextMark() != L().editMark; }

bool Unsaved() { return ed::Line().dirty || AnyFileModified(); }

const char* FailureText(uint16_t answer) {
  switch (answer) {
    case kernel::kCheckpointNoPlace: return kNoPlace;
    case kernel::kCheckpointDiskFull: return kDiskFull;
    default: return kWriteError;
  }
}

}  // namespace

void WatchTextForCheckpoints() { L().editMark = TextMark(); }

void NoteCommandDone() {
  LoopState& l = L();
  uint32_t mark = TextMark();
  if (mark != l.editMark) {
    l.editMark = mark;
    l.edits = l.edits + 1;
  }
  l.lastKeyTick = Ticks();
}

int CheckpointWhenDue() {
  LoopState& l = L();
  if (l.edits == l.checkpointedEdits) return -1;
  if (!Unsaved()) {
    // Saved meanwhile: nothing to keep.
    l.checkpointedEdits = l.edits;
    return -1;
  }
  uint32_t waited = TicksSince(l.lastKeyTick);
  if (waited < kPauseTicks) {
    // One tick more than the pause, so that the clock has surely come round when it ends.
    return int((kPauseTicks - waited + 1) * 10000000 / kTicksPer10kSeconds);
  }
  // Asked once for these changes, whatever comes of it: a failure is not tried again and again.
  l.checkpointedEdits = l.edits;
  uint16_t answer = kernel::CheckpointEditor(ed::prog(), false);
  if (answer == kernel::kCheckpointDone) {
    l.checkpointFailed = 0;
  } else if (!l.checkpointFailed) {
    l.checkpointFailed = 1;
    ReportStatus(FailureText(answer));
    RequestRepaint(Repaint::KeepMessage);
    RefreshWindow();
  }
  return -1;
}

void CheckpointOnLeaving() {
  LoopState& l = L();
  if (!Pending() || !Unsaved()) return;
  l.editMark = TextMark();
  l.checkpointedEdits = l.edits;
  kernel::CheckpointEditor(ed::prog(), true);
}
