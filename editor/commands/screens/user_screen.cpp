#include "editor/commands/screens/user_screen.h"

#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/ui/key_reader.h"
#include "editor/model/full_screen.h"
#include "editor/display/video.h"

int ShowSavedUserScreen(const void*) {
  const ScreenState& s = ed::Screen();
  // The bottom box holds the screen found at the pop-up, the whole screen of that size.
  const BoxEntry& atPopUp = s.boxes[0];
  if (!ed::Cfg().AllowShowUserScreen || s.depth == 0 || atPopUp.image.isNull() ||
      atPopUp.width != s.columns || atPopUp.height != s.rows) {
    return 0;
  }
  SetCursorShape(0);
  CopyArea(1, atPopUp.image);
  ReadCommand(kHelpMode);
  return 1;
}

uint16_t ShowUserScreen(const CommandCall&) { return uint16_t(RunFullScreen(ShowSavedUserScreen, nullptr)); }
