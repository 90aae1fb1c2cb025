#include "editor/commands/screens/line_mode_commands.h"

#include "editor/display/video.h"
#include "editor/model/full_screen.h"

uint16_t ToggleLineMode() {
  return uint16_t(SwitchLineMode(ed::Screen().rows > 25 ? kLines25 : kLines43));
}
uint16_t SetLineMode43() { return uint16_t(SwitchLineMode(kLines43)); }
uint16_t SetLineMode25() { return uint16_t(SwitchLineMode(kLines25)); }
