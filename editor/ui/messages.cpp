#include "editor/ui/messages.h"

#include <algorithm>
#include <cstring>

#include "editor/ui/ui_parts.h"
#include "editor/base/commands.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/ui/key_reader.h"
#include "editor/text/file_ring_state.h"
#include "editor/display/painter.h"
#include "editor/display/video.h"
#include "editor/display/windows.h"
#include "editor/text/text_events.h"
#include "editor/ui/status_place.h"
#include "runtime/beep.h"

namespace {

constexpr char kPressEsc[] = " - Press <Esc>";

const uint8_t* Bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

ErrorWatch gErrorWatch = nullptr;

}  // namespace

namespace ui {

StatusPlace StatusLinePlace() {
  if (ed::Windows().count == 0) return {1, 1, int16_t(ed::Screen().width)};
  const WindowRecord& w = ed::Windows().current;
  if (w.statusRow != 0) return {w.left, w.statusRow, w.width};
  // A window without a status row lends its first text row for the message.
  RequestRepaint(Repaint::Window);
  return {w.left, w.top, w.width};
}

}  // namespace ui

void ShowMessage(const char* text) {
  ui::StatusPlace at = ui::StatusLinePlace();
  uint8_t kept = Attribute();
  GotoXY(at.column, at.row);
  SetAttribute(uint8_t(ed::Cfg().PromptColour));
  WriteField(Bytes(text), int16_t(std::strlen(text)), at.width);
  SetAttribute(kept);
  RequestRepaint(Repaint::Status);
}

ErrorWatch WatchErrors(ErrorWatch watch) {
  ErrorWatch before = gErrorWatch;
  gErrorWatch = watch;
  return before;
}

void ShowError(const char* text) {
  if (gErrorWatch) gErrorWatch(text);
  const ScreenState& s = ed::Screen();
  int16_t right = int16_t(std::min<size_t>(std::strlen(text) + 17, s.columns));
  uint8_t kept = Attribute();
  bool boxed = OpenBox(1, 1, right, 3, 1, "") != 0;
  SetAttribute(uint8_t(ed::Cfg().ErrorColour));
  if (!boxed) {
    ui::StatusPlace at = ui::StatusLinePlace();
    GotoXY(at.column, at.row);
  }
  const char* message = ComposeMessage({text, kPressEsc});
  int16_t room = int16_t(s.width - s.column + 1);
  int16_t n = int16_t(std::min<size_t>(std::strlen(message), size_t(std::max<int16_t>(room, 0))));
  WriteField(Bytes(message), n, n);
  PlaceCursor(int16_t(s.column), int16_t(s.row));
  ClearToEndOfRow();
  if (ed::Cfg().ErrorBeep) rt::Beep(ed::prog());
  while (ReadCommand(kBoxMode) != cmd::Escape) {
  }
  if (boxed) {
    CloseBox();
  } else {
    RequestRepaint(Repaint::Status);
  }
  SetAttribute(kept);
}

void ShowReport(ReportKind kind, const char* text) {
  if (kind == ReportKind::Error) {
    ShowError(text);
  } else {
    ShowMessage(text);
  }
}

void MessagesFollowText(const TextEvent& event) {
  if (event.change == TextChange::OutOfMemory) ReportOutOfMemory();
}

uint16_t PromptBoxTop(uint16_t height) {
  if (ed::Files().fileCount == 0) return 1;
  // Window rows count in the windows' area, which a screen frame moves off row 1.
  int cursorRow = ed::Screen().top + ed::Windows().current.top + ed::CurrentFile().rowInWindow - 2;
  int boxRows = height + 2;
  // With screen top 1, window top 2 and window row 10 the cursor is on row 11; a height of 2 needs
  // 4 rows, so the box takes rows 7 to 10.
  if (cursorRow - boxRows > 0) return uint16_t(cursorRow - boxRows);
  if (cursorRow + boxRows <= ed::Screen().rows) return uint16_t(cursorRow + 1);
  return 1;
}

namespace ed {
UiState& Ui() { return seg::Ui().ui; }
}  // namespace ed
