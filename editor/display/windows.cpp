#include "editor/display/windows.h"

#include "editor/app/command_table.h"
#include "editor/base/commands.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/ui/key_reader.h"
#include "editor/commands/files/edit_files.h"
#include "editor/commands/files/file_commands.h"
#include "editor/model/file_ring.h"
#include "editor/display/painter.h"
#include "editor/display/video.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/text/text_events.h"
#include "editor/ui/messages.h"
#include "runtime/far_heap.h"

namespace {

constexpr uint32_t kWindowBytes = sizeof(WindowRecord);

WindowState& WS() { return ed::Windows(); }
WindowRecord& Cur() { return ed::Windows().current; }

// A window of the ring: the working copy for the current one.
WindowRecord& Rec(FarPtr p) {
  return p == WS().currentRecord ? WS().current : ed::Far<WindowRecord>(p);
}

// The ring runs downwards: the top window's previous one lies below it.
bool IsTop(FarPtr p) { return Rec(Rec(p).prev).top > Rec(p).top; }
bool IsBottom(FarPtr p) { return Rec(Rec(p).next).top < Rec(p).top; }

void RepaintSoon() {
  RequestRepaint(Repaint::Window);
  RequestRepaint(Repaint::Status);
}

// The file's position becomes the one the window left it at.
void GivePosition(FileRecord& f, const WindowRecord& w) {
  f.columnOnScreen = w.columnOnScreen;
  f.rowInWindow = w.rowInWindow;
  f.columnInLine = w.columnInLine;
  f.horizontalScroll = w.horizontalScroll;
  f.lineNumber = w.lineNumber;
  f.currentLine = w.currentLine;
}

// The current window's file becomes the current file, at the window's position.
void ActivateWindowFile() {
  const WindowRecord& w = Cur();
  if (w.file.isNull()) return;
  MakeRecordCurrent(w.file);
  GivePosition(ed::CurrentFile(), w);
  LoadLine();
}

// A window takes a file at the position f gives (the file's record, or the current-file state).
void TakePosition(WindowRecord& w, FarPtr file, const FileRecord& f) {
  w.file = file;
  w.fileId = f.fileNumber;
  w.columnOnScreen = f.columnOnScreen;
  w.rowInWindow = f.rowInWindow;
  w.columnInLine = f.columnInLine;
  w.horizontalScroll = f.horizontalScroll;
  w.lineNumber = f.lineNumber;
  w.currentLine = f.currentLine;
}

// A window takes a file at the position the file's record keeps.
void ShowFile(WindowRecord& w, FarPtr file) { TakePosition(w, file, FileRecordAt(file)); }

// Takes a window out of the ring; the one below a top window, else the one above, gets its
// rows. A current window's neighbour becomes current (its file is the caller's business).
void RemoveWindow(FarPtr gone) {
  bool top = IsTop(gone);
  WindowRecord& g = Rec(gone);
  FarPtr next = g.next, prev = g.prev;
  UnlayoutWindow(g);
  FarPtr heir = top ? next : prev;
  WindowRecord& h = Rec(heir);
  UnlayoutWindow(h);
  if (top) {
    h.top = g.top;
  } else {
    h.bottom = g.bottom;
  }
  LayoutWindow(h);
  Rec(prev).next = next;
  Rec(next).prev = prev;
  if (gone == WS().currentRecord) {
    WS().currentRecord = heir;
    LoadWindow();
  }
  rt::FarFree(ed::prog(), gone, kWindowBytes);
  --WS().count;
}

void Unzoom() {
  WindowState& ws = WS();
  if (ws.count <= 1 || !ws.zoomed) return;
  ws.zoomed = 0;
  WindowRecord& w = Cur();
  w.left = ws.zoomLeft;
  w.top = ws.zoomTop;
  w.right = ws.zoomRight;
  w.bottom = ws.zoomBottom;
  LayoutWindow(w);
  RepaintAllWindows();
}

// The whole editing area.
void WholeArea(WindowRecord& w) {
  const ScreenState& s = ed::Screen();
  w.left = 1;
  w.top = 1;
  w.right = int16_t(s.width);
  w.bottom = int16_t(s.height);
}

}  // namespace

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

void SavePosition() {
  const FileRingState& files = ed::Files();
  TakePosition(Cur(), files.currentRecord, files.current);
}

void StoreWindow() {
  if (WS().currentRecord.isNull()) return;
  SavePosition();
  ed::Far<WindowRecord>(WS().currentRecord) = Cur();
}

void LoadWindow() { Cur() = ed::Far<WindowRecord>(WS().currentRecord); }

int CreateWindow(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  WindowState& ws = WS();
  FarPtr p = rt::FarAlloc(ed::prog(), kWindowBytes);
  if (p.isNull()) {
    ReportOutOfMemory();
    return 0;
  }
  WindowRecord& r = ed::Far<WindowRecord>(p);
  r = WindowRecord{};
  if (ws.count == 0 || ws.currentRecord.isNull()) {
    r.next = r.prev = p;
  } else {
    StoreWindow();
    FarPtr at = ws.currentRecord;
    FarPtr next = ed::Far<WindowRecord>(at).next;
    r.prev = at;
    r.next = next;
    ed::Far<WindowRecord>(next).prev = p;
    ed::Far<WindowRecord>(at).next = p;
  }
  ws.currentRecord = p;
  LoadWindow();
  WindowRecord& w = Cur();
  w.left = left;
  w.top = top;
  w.right = right;
  w.bottom = bottom;
  w.id = ++ws.lastId;
  LayoutWindow(w);
  ++ws.count;
  ClampCursorRow();
  StoreWindow();
  return 1;
}

bool SwitchWindow(int direction) {
  Unzoom();
  if (!SaveCurrentFile()) {  // the cursor line's edit keeps its window current
    RepaintSoon();
    return false;
  }
  StoreWindow();
  WS().currentRecord = direction == 0 ? Cur().next : Cur().prev;
  LoadWindow();
  ActivateWindowFile();
  RepaintSoon();
  return true;
}

void ResetWindows() {
  WindowState& ws = WS();
  if (ws.currentRecord.isNull()) return;
  StoreWindow();
  FarPtr keep = ws.currentRecord;
  for (FarPtr p = Cur().next; p != keep;) {
    FarPtr next = ed::Far<WindowRecord>(p).next;
    rt::FarFree(ed::prog(), p, kWindowBytes);
    p = next;
  }
  WindowRecord& w = Cur();
  w.next = w.prev = keep;
  ws.count = 1;
  ws.zoomed = 0;
  WholeArea(w);
  LayoutWindow(w);
  ClampCursorRow();
  RepaintSoon();
  StoreWindow();
}

void RepaintAllWindows() {
  WindowState& ws = WS();
  if (ed::Files().fileCount == 0) return;
  for (uint16_t i = 0, n = ws.count; i < n; ++i) {
    RepaintSoon();
    PaintWindow();
    if (!ws.zoomed) SwitchWindow(0);
  }
}

void WindowsLeaveFile(uint16_t fileId) {
  WindowState& ws = WS();
  FileRingState& files = ed::Files();
  if (ws.count == 0 || ws.currentRecord.isNull()) return;
  if (!files.currentRecord.isNull()) SavePosition();
  // The previous normal file of the ring, counted from the quit one.
  FarPtr quit, previous;
  if (!files.currentRecord.isNull()) {
    FarPtr p = files.currentRecord;
    do {
      if (FileRecordAt(p).fileNumber == fileId) quit = p;
      p = FileRecordAt(p).next;
    } while (quit.isNull() && p != files.currentRecord);
  }
  if (!quit.isNull()) {
    for (FarPtr p = FileRecordAt(quit).prev; p != quit; p = FileRecordAt(p).prev) {
      if (FileRecordAt(p).kind == kFileKind) {
        previous = p;
        break;
      }
    }
  }
  // Without another file to show, windows are closed whatever the option says.
  bool close = ed::Cfg().CloseWindowsOnQuit || previous.isNull();
  FarPtr start = ws.currentRecord;
  for (FarPtr p = Cur().next; p != start;) {
    FarPtr next = Rec(p).next;
    if (Rec(p).fileId == fileId) {
      if (close && ws.count > 1) {
        RemoveWindow(p);
      } else if (!previous.isNull()) {
        ShowFile(Rec(p), previous);
      }
    }
    p = next;
  }
  if (Cur().fileId != fileId) return;
  if (close && ws.count > 1) {
    RemoveWindow(ws.currentRecord);
    SaveCurrentFile();
    ActivateWindowFile();
    RepaintSoon();
  } else if (!previous.isNull()) {
    // The file ring makes the previous file current when the quit one was.
    ShowFile(Cur(), previous);
  }
}

bool ResizeStep(bool up) {
  WindowState& ws = WS();
  FarPtr self = ws.currentRecord;
  WindowRecord& w = Cur();
  FarPtr other;
  int toOther;  // the direction of SwitchWindow that reaches it
  if (up) {
    if (IsTop(self)) {
      other = w.next;
      if (w.totalHeight <= 3) return false;
      MoveEdges(w, 0, -1);
      MoveEdges(Rec(other), -1, 0);
      toOther = 0;
    } else {
      other = w.prev;
      if (Rec(other).totalHeight <= 3) return false;
      MoveEdges(Rec(other), 0, -1);
      MoveEdges(w, -1, 0);
      toOther = 1;
    }
  } else {
    if (IsBottom(self)) {
      other = w.prev;
      if (w.totalHeight <= 3) return false;
      MoveEdges(w, 1, 0);
      MoveEdges(Rec(other), 0, 1);
      toOther = 1;
    } else {
      other = w.next;
      if (Rec(other).totalHeight <= 3) return false;
      MoveEdges(Rec(other), 1, 0);
      MoveEdges(w, 0, 1);
      toOther = 0;
    }
  }
  SwitchWindow(toOther);
  PaintWindow();
  SwitchWindow(1 - toOther);
  PaintWindow();
  return true;
}

uint16_t CloseWindow() {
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
  PaintWindow();
  return 1;
}

uint16_t SplitWindow() {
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
  PaintWindow();
  ClampCursorRow();
  if (CreateWindow(w.left, int16_t(middle + 1), w.right, bottom)) {
    Dispatch(cmd::NextFile);
    ClampCursorRow();
    if (ed::Cfg().AskFileOnSplit) Dispatch(cmd::EditFile);
  } else {
    UnlayoutWindow(w);
    w.bottom = bottom;
    LayoutWindow(w);
  }
  RepaintSoon();
  return 1;
}

uint16_t NextWindow() { return SwitchWindow(0) ? 1 : 0; }

uint16_t PrevWindow() { return SwitchWindow(1) ? 1 : 0; }

uint16_t OneWindow() {
  ResetWindows();
  return 1;
}

uint16_t ZoomWindow() {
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

uint16_t ResizeWindow() {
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

void WindowsFollowText(const TextEvent& e) {
  WindowState& ws = WS();
  if (ws.count < 2 || ws.currentRecord.isNull() || e.fileRecord.isNull()) return;
  const FileRecord& f = FileRecordAt(e.fileRecord);
  int16_t l = e.line;
  FarPtr w = ed::Far<WindowRecord>(ws.currentRecord).next;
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
          r.currentLine = f.currentLine;
        }
        break;
      case TextChange::LineReplaced:
        if (r.lineNumber == l) r.currentLine = f.currentLine;
        break;
      case TextChange::LeftVirtualLine:
      case TextChange::OutOfMemory:
        break;
    }
  }
}
