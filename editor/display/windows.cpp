/*
 * Computes window rectangles and keeps saved window positions in step with text changes. A
 * rectangle is either whole or laid out, with the status row taken out; LayoutWindow and
 * UnlayoutWindow switch between the two and have to alternate.
 */
#include "editor/display/windows.h"

#include "editor/display/display_parts.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/display/video.h"
#include "editor/text/file_record.h"
#include "editor/text/text_events.h"

namespace {

WindowState& WS() { return ed::Windows(); }

}  // namespace

void WholeArea(WindowRecord& w) {
  const ScreenState& s = ed::Screen();
  w.left = 1;
  w.top = 1;
  w.right = int16_t(s.width);
  w.bottom = int16_t(s.height);
}

// Expects a whole rectangle; a second call would take another row. Rows 1 to 23 with the status
// line on top give statusRow 1, text rows 2 to 23, totalHeight 23 and height 22.
void LayoutWindow(WindowRecord& w) {
  w.statusRow = 0;
  w.totalHeight = int16_t(w.bottom - w.top + 1);
  switch (ed::Cfg().StatusLinePosition) {
    case 0:
      w.statusRow = w.top;
      ++w.top;
      break;
    case 1:
      w.statusRow = w.bottom;
      --w.bottom;
      break;
    default:
      break;
  }
  w.textRows = w.height = int16_t(w.bottom - w.top + 1);
  w.width = int16_t(w.right - w.left + 1);
}

// Only the edges are put back; the sizes and statusRow stay old until the next LayoutWindow.
void UnlayoutWindow(WindowRecord& w) {
  switch (ed::Cfg().StatusLinePosition) {
    case 0:
      --w.top;
      break;
    case 1:
      ++w.bottom;
      break;
    default:
      break;
  }
}

void MoveEdges(WindowRecord& w, int16_t topChange, int16_t bottomChange) {
  UnlayoutWindow(w);
  w.top = int16_t(w.top + topChange);
  w.bottom = int16_t(w.bottom + bottomChange);
  LayoutWindow(w);
}

void WindowsFollowText(const TextEvent& e) {
  WindowState& ws = WS();
  if (ws.count < 2 || ws.currentRecord.isNull() || e.fileRecord.isNull()) return;
  const FileRecord& f = FileRecordAt(e.fileRecord);
  int16_t l = e.line;
  FarPtr w = ed::Far<WindowRecord>(ws.currentRecord).next;
  // Starts at 1 and at the record after the current one, so the current window is left out.
  for (uint16_t i = 1; i < ws.count; ++i, w = ed::Far<WindowRecord>(w).next) {
    WindowRecord& r = ed::Far<WindowRecord>(w);
    if (r.fileId != f.fileNumber) continue;
    switch (e.change) {
      case TextChange::LinesInserted:
        if (r.lineNumber > l) r.lineNumber = int16_t(r.lineNumber + e.count);
        break;
      case TextChange::LineDeleted:
        if (r.lineNumber > l) {
          --r.lineNumber;
        } else if (r.lineNumber == l) {
          // The saved line is gone, so the window keeps its number and takes the file's current
          // line.
          r.currentLine = f.currentLine;
        }
        break;
      case TextChange::LineReplaced:
        if (r.lineNumber == l) r.currentLine = f.currentLine;
        break;
      case TextChange::LeftVirtualLine:
      case TextChange::OutOfMemory:
      case TextChange::FileLeaving:
        break;
    }
  }
}

namespace ed {
WindowState& Windows() { return seg::Display().windows; }
}  // namespace ed
