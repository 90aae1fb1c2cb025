#include "editor/commands/windows/window_commands.h"

#include "editor/base/commands.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/base/key_state.h"
#include "editor/base/repaint.h"
#include "editor/commands/files/edit_files.h"
#include "editor/commands/files/file_commands.h"
#include "editor/display/painter.h"
#include "editor/display/windows.h"
#include "editor/model/file_ring.h"
#include "editor/model/window_ring.h"
#include "editor/ui/key_reader.h"
#include "editor/ui/messages.h"

namespace {

WindowState& WS() { return ed::Windows(); }
WindowRecord& Cur() { return ed::Windows().current; }

void RepaintSoon() {
  RequestRepaint(Repaint::Window);
  RequestRepaint(Repaint::Status);
}

}  // namespace

bool ResizeStep(bool up) {
  WindowState& ws = WS();
  FarPtr self = ws.currentRecord;
  WindowRecord& w = Cur();
  FarPtr other;
  int toOther;  // the direction of SwitchWindow that reaches it
  if (up) {
    if (IsTopWindow(self)) {
      other = w.next;
      if (w.totalHeight <= 3) return false;
      MoveEdges(w, 0, -1);
      MoveEdges(WindowAt(other), -1, 0);
      toOther = 0;
    } else {
      other = w.prev;
      if (WindowAt(other).totalHeight <= 3) return false;
      MoveEdges(WindowAt(other), 0, -1);
      MoveEdges(w, -1, 0);
      toOther = 1;
    }
  } else {
    if (IsBottomWindow(self)) {
      other = w.prev;
      if (w.totalHeight <= 3) return false;
      MoveEdges(w, 1, 0);
      MoveEdges(WindowAt(other), 0, 1);
      toOther = 1;
    } else {
      other = w.next;
      if (WindowAt(other).totalHeight <= 3) return false;
      MoveEdges(WindowAt(other), 1, 0);
      MoveEdges(w, 0, 1);
      toOther = 0;
    }
  }
  SwitchWindow(toOther);
  RefreshWindow();
  SwitchWindow(1 - toOther);
  RefreshWindow();
  return true;
}

uint16_t CloseWindow(const CommandCall&) {
  WindowState& ws = WS();
  if (ws.count <= 1) return 0;
  Unzoom();
  if (!SaveCurrentFile()) {
    RepaintSoon();
    return 0;
  }
  RemoveWindow(ws.currentRecord);
  ActivateWindowFile();
  RepaintSoon();
  RefreshWindow();
  return 1;
}

uint16_t SplitWindow(const CommandCall&) {
  WindowState& ws = WS();
  if (ws.zoomed) {
    Unzoom();
    ResetWindows();
  }
  WindowRecord& w = Cur();
  if (w.totalHeight < 6) return 0;
  UnlayoutWindow(w);
  int16_t bottom = w.bottom;
  int16_t middle = int16_t((w.top + bottom) / 2);
  w.bottom = middle;
  LayoutWindow(w);
  RepaintSoon();
  RefreshWindow();
  ClampCursorRow();
  if (CreateWindow(w.left, int16_t(middle + 1), w.right, bottom)) {
    NextFile(kInnerCall);
    ClampCursorRow();
    if (ed::Cfg().AskFileOnSplit) EditFile(kInnerCall);
  } else {
    UnlayoutWindow(w);
    w.bottom = bottom;
    LayoutWindow(w);
  }
  RepaintSoon();
  return 1;
}

uint16_t NextWindow(const CommandCall&) { return SwitchWindow(0) ? 1 : 0; }

uint16_t PrevWindow(const CommandCall&) { return SwitchWindow(1) ? 1 : 0; }

uint16_t OneWindow(const CommandCall&) {
  ResetWindows();
  return 1;
}

uint16_t ZoomWindow(const CommandCall&) {
  WindowState& ws = WS();
  if (ws.count <= 1) return 0;
  if (ws.zoomed) {
    Unzoom();
    return 1;
  }
  WindowRecord& w = Cur();
  UnlayoutWindow(w);
  ws.zoomLeft = w.left;
  ws.zoomTop = w.top;
  ws.zoomRight = w.right;
  ws.zoomBottom = w.bottom;
  WholeArea(w);
  LayoutWindow(w);
  RepaintSoon();
  ws.zoomed = 1;
  return 1;
}

uint16_t ResizeWindow(const CommandCall&) {
  WindowState& ws = WS();
  if (ws.count <= 1 || ws.zoomed) return 0;
  for (;;) {
    ShowMessage(" Press \x18\x19 to expand window up/down, ESCape to quit.");
    uint16_t command = ReadCommand(kBoxMode);
    if (command == cmd::Escape || ed::Keys().inputEnded) break;
    if (command == cmd::CursorUp) ResizeStep(true);
    if (command == cmd::CursorDown) ResizeStep(false);
  }
  RequestRepaint(Repaint::Status);
  return 1;
}
