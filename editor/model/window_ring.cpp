#include "editor/model/window_ring.h"

#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/base/repaint.h"
#include "editor/display/painter.h"
#include "editor/display/video.h"
#include "editor/model/file_ring.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/base/report.h"
#include "runtime/far_heap.h"

namespace {

constexpr uint32_t kWindowBytes = sizeof(WindowRecord);

WindowState& WS() { return ed::Windows(); }
WindowRecord& Cur() { return ed::Windows().current; }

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

}  // namespace

// A window of the ring: the working copy for the current one.
WindowRecord& WindowAt(FarPtr p) {
  return p == WS().currentRecord ? WS().current : ed::Far<WindowRecord>(p);
}

// The ring runs downwards: the top window's previous one lies below it.
bool IsTopWindow(FarPtr p) { return WindowAt(WindowAt(p).prev).top > WindowAt(p).top; }
bool IsBottomWindow(FarPtr p) { return WindowAt(WindowAt(p).next).top < WindowAt(p).top; }

// The current window's file becomes the current file, at the window's position.
void ActivateWindowFile() {
  const WindowRecord& w = Cur();
  if (w.file.isNull()) return;
  MakeRecordCurrent(w.file);
  GivePosition(ed::CurrentFile(), w);
  LoadLine();
}

// Takes a window out of the ring; the one below a top window, else the one above, gets its
// rows. A current window's neighbour becomes current (its file is the caller's business).
void RemoveWindow(FarPtr gone) {
  bool top = IsTopWindow(gone);
  WindowRecord& g = WindowAt(gone);
  FarPtr next = g.next, prev = g.prev;
  UnlayoutWindow(g);
  FarPtr heir = top ? next : prev;
  WindowRecord& h = WindowAt(heir);
  UnlayoutWindow(h);
  if (top) {
    h.top = g.top;
  } else {
    h.bottom = g.bottom;
  }
  LayoutWindow(h);
  WindowAt(prev).next = next;
  WindowAt(next).prev = prev;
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

void RefreshWindow() {
  if (WS().count == 0 || ed::CurrentFileRecord().isNull()) return;
  const FileRecord& f = ed::CurrentFile();
  if (ed::Line().length != 0 && f.lineNumber > f.lineCount) MaterializeLine();
  if (ed::Repaints().windowRepaint) ClampCursorRow();
  PaintWindow();
}

void RepaintAllWindows() {
  WindowState& ws = WS();
  if (ed::Files().fileCount == 0) return;
  for (uint16_t i = 0, n = ws.count; i < n; ++i) {
    RepaintSoon();
    RefreshWindow();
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
    FarPtr next = WindowAt(p).next;
    if (WindowAt(p).fileId == fileId) {
      if (close && ws.count > 1) {
        RemoveWindow(p);
      } else if (!previous.isNull()) {
        ShowFile(WindowAt(p), previous);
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

void WindowsFollowRing(const TextEvent& event) {
  if (event.change != TextChange::FileLeaving || ed::Windows().count == 0) return;
  WindowsLeaveFile(FileRecordAt(event.fileRecord).fileNumber);
}
