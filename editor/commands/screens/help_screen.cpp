/*
 * Paints the decoded help text from the configuration area over the screen, one row per line, and
 * holds it there until a key is read; Help runs the painter through RunFullScreen.
 */
#include "editor/commands/screens/help_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/base/help_text.h"
#include "editor/ui/key_reader.h"
#include "editor/model/full_screen.h"
#include "editor/display/video.h"

int ShowHelp(const void*) {
  const ConfigArea& c = ed::Cfg();
  const ScreenState& s = ed::Screen();
  SetCursorShape(0);
  SetAttribute(uint8_t(c.HelpColour));
  const std::vector<std::string> lines = DecodeHelpText(c.HelpText, sizeof c.HelpText);
  // Rows below the text keep what they show; a text longer than the screen is cut.
  const size_t rows = std::min<size_t>(lines.size(), s.height);
  for (size_t row = 1; row <= rows; ++row) {
    const std::string& line = lines[row - 1];
    GotoXY(1, int16_t(row));
    WriteField(reinterpret_cast<const uint8_t*>(line.data()), int16_t(line.size()),
               int16_t(s.width));
  }
  ReadCommand(kHelpMode);
  return 1;
}

uint16_t Help(const CommandCall&) {
  RunFullScreen(ShowHelp, nullptr);
  return 1;
}
