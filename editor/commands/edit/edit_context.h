#pragma once
// What the editing commands work on: the current file, its line buffer, the current window,
// the options, and the repaints they ask of the painter.
#include "editor/text/block.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/model/edit_state.h"
#include "editor/display/painter.h"
#include "editor/display/windows.h"
#include "editor/model/window_ring.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"

namespace edit {

inline FileRecord& Cur() { return ed::CurrentFile(); }
inline LineBuffer& Buf() { return ed::Line(); }
inline const WindowRecord& Win() { return ed::Windows().current; }
inline EditState& State() { return ed::Edit(); }
inline ConfigArea& Cfg() { return ed::Cfg(); }

// Cursor column and buffer length, the X and L of every primitive.
inline int16_t X() { return Cur().columnInLine; }
inline int16_t L() { return int16_t(Buf().length); }
inline bool OnVirtualLine() { return Cur().lineNumber > Cur().lineCount; }
inline bool InsertOn() { return Cfg().InsertMode != 0; }
// The current file holds the block (it may be empty).
inline bool HoldsBlock() {
  const BlockState& k = ed::Block();
  return k.fileId != 0 && k.fileId == Cur().fileNumber;
}

inline void RepaintWindow() { RequestRepaint(Repaint::Window); }
inline void RepaintCursorLine() { RequestRepaint(Repaint::CursorLine); }
inline void RepaintStatus() { RequestRepaint(Repaint::Status); }

}  // namespace edit
