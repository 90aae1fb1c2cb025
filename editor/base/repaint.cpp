/*
 * Requests only set flags in the shared RepaintState for the next paint to read, so asking twice
 * has the same effect as asking once.
 */
#include "editor/base/repaint.h"
#include "editor/base/base_parts.h"

void RequestRepaint(Repaint what) {
  RepaintState& r = ed::Repaints();
  switch (what) {
    case Repaint::Window: r.windowRepaint = 1; break;
    case Repaint::CursorLine: r.lineRepaint = 1; break;
    case Repaint::Status: r.statusRepaint = 1; break;
    case Repaint::KeepMessage: r.keepMessage = 1; break;
    case Repaint::Everything:
      // Dropped here, though a KeepMessage asked for afterwards still holds.
      r.keepMessage = 0;
      r.statusRepaint = 1;
      r.windowRepaint = 1;
      break;
  }
}

namespace ed {
RepaintState& Repaints() { return seg::Base().repaint; }
}  // namespace ed
