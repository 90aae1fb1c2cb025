#include "editor/commands/screens/line_mode_commands.h"

#include "editor/display/video.h"
#include "editor/model/full_screen.h"

uint16_t ToggleLineMode(const CommandCall&) {
  return uint16_t(SwitchLineMode(ed::Screen().rows > 25 ? kLines25 : kLines43));
}
uint16_t SetLineMode43(const CommandCall&) { return uint16_t(SwitchLineMode(kLines43)); }
uint16_t SetLineMode25(const CommandCall&) { return uint16_t(SwitchLineMode(kLines25)); }
