/*
 * Lends the whole screen to an activity, then restores colour, cursor, frame and windows; a mode
 * switch and a resized screen take the same path.
 */
#include "editor/model/full_screen.h"

#include <cstdint>

#include "editor/display/video.h"
#include "editor/model/window_ring.h"

int RunFullScreen(FullScreenActivity activity, const void* argument) {
  const ScreenState& s = ed::Screen();
  const uint8_t attribute = Attribute();
  const uint16_t rows = s.rows, columns = s.columns;
  FullScreenArea();
  const int result = activity(argument);
  // The activity may have changed the video mode.
  DetectDisplay();
  SetAttribute(attribute);
  SetCursorShape(1);
  FullScreenArea();
  FrameScreen();
  WidenForStatus(true);
  // s refers to the live state, while rows and columns hold the size from before the activity.
  if (s.rows != rows || s.columns != columns) ResetWindows();
  RepaintAllWindows();
  return result;
}

int SwitchLineMode(LineMode mode) { return RunFullScreen(SetBiosLineMode, &mode); }

bool FollowScreenSize() {
  if (!ScreenSizeChanged()) return false;
  RunFullScreen([](const void*) { return 1; }, nullptr);
  return true;
}
