#include "editor/commands/edit/toggles.h"

#include "editor/commands/edit/edit_context.h"
#include "editor/display/video.h"

using namespace edit;

namespace {

// An option of the configuration area the other way round; the options the status line
// shows repaint it.
uint16_t Flip(uint8_t& option, bool shown = false) {
  option = !option;
  if (shown) RepaintStatus();
  return 1;
}

}  // namespace

uint16_t ToggleInsert(const CommandCall&) {
  Flip(Cfg().InsertMode, true);
  SetCursorShape(1);  // for the new mode
  return 1;
}

uint16_t ToggleEnterMatching(const CommandCall&) { return Flip(Cfg().EnterMatching); }
uint16_t ToggleBackups(const CommandCall&) { return Flip(Cfg().MakeBackups); }
uint16_t ToggleIndent(const CommandCall&) { return Flip(Cfg().AutoIndent, true); }
uint16_t ToggleWordwrap(const CommandCall&) { return Flip(Cfg().WordWrap, true); }
uint16_t ToggleSmartTabs(const CommandCall&) { return Flip(Cfg().SmartTabs); }
uint16_t ToggleTabsOut(const CommandCall&) { return Flip(Cfg().TabsOut); }

uint16_t ToggleTabsExpand(const CommandCall&) {
  if (!CommitLine()) return 0;
  Flip(Cfg().TabsExpand);
  LoadLine();
  RepaintWindow();
  return 1;
}
