#pragma once
// Activities that take the whole screen (the help, a line-mode switch, a DOS command): the
// editor's screen layout is brought back behind them, for a new screen size too.

#include "editor/display/video.h"

// An activity and what it is given; its result is handed back.
using FullScreenActivity = int (*)(const void* argument);

// Runs the activity with the whole screen as the output area, then finds the display again,
// frames the screen, rebuilds the windows when the size changed and repaints them all.
int RunFullScreen(FullScreenActivity activity, const void* argument);
// Sets 25 or 43/50 lines, detects the display again and repaints; windows reset on a new size.
int SwitchLineMode(LineMode mode);
// The screen changed its size under the editor (the host resized it): laid out again as
// after a line-mode switch. False when its size is as the editor found it.
bool FollowScreenSize();
