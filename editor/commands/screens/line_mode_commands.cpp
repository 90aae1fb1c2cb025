#include "editor/commands/screens/line_mode_commands.h"

#include "editor/base/repaint.h"
#include "editor/base/report.h"
#include "editor/display/video.h"
#include "editor/model/full_screen.h"
#include "runtime/strings.h"

namespace {

// The switch, and on a display too short for the 8x8 font's rows (a terminal), word of why
// the screen kept its lines.
uint16_t SwitchTo(LineMode mode) {
  if (SwitchLineMode(mode)) return 1;
  char rows[6];
  rows[rt::UIntToDecimal(LineMode43Rows(), rows)] = 0;
  ReportStatus(ComposeMessage({"43/50 lines need a terminal of ", rows, " rows"}));
  RequestRepaint(Repaint::KeepMessage);
  return 0;
}

}  // namespace

// The screen in the 8x8 font's rows goes back to the mode set's, any other gets the font.
uint16_t ToggleLineMode(const CommandCall&) {
  const uint16_t fontRows = LineMode43Rows();
  return SwitchTo(fontRows != 0 && ed::Screen().rows == fontRows ? kLines25 : kLines43);
}
uint16_t SetLineMode43(const CommandCall&) { return SwitchTo(kLines43); }
uint16_t SetLineMode25(const CommandCall&) { return SwitchTo(kLines25); }
