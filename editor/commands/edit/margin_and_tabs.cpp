#include "editor/commands/edit/margin_and_tabs.h"

#include "editor/commands/edit/edit_context.h"
#include "editor/ui/messages.h"

using namespace edit;

namespace {

constexpr char kRightMargin[] = "Right margin [1..500]:";
constexpr char kPtabWidth[] = "Physical tab width [2,4,8]:";
constexpr char kCtabWidth[] = "Cursor tab width [2..12]:";
constexpr uint16_t kMarginSize = 4;  // three digits
constexpr uint16_t kWidthSize = 3;   // two digits
constexpr int kMaxMargin = 500;
constexpr int kMinCursorTab = 2, kMaxCursorTab = 12;

}  // namespace

uint16_t SetRightMargin(const CommandCall&) {
  ConfigArea& c = Cfg();
  int n = PromptNumber(kRightMargin, kMarginSize, c.RightMargin);
  if (n < 1 || n > kMaxMargin) return 0;
  c.RightMargin = uint16_t(n);
  c.WordWrap = 1;
  RepaintStatus();
  return 1;
}

uint16_t SetPtabWidth(const CommandCall&) {
  FileRecord& f = Cur();
  int n = PromptNumber(kPtabWidth, kWidthSize, f.physicalTabWidth);
  if (n != 2 && n != 4 && n != 8) return 0;
  // The cursor line is shown again with the new width, like every other line; an edit that
  // cannot be written back is not given up for it.
  if (!CommitLine()) return 0;
  f.physicalTabWidth = uint16_t(n);
  LoadLine();
  RepaintWindow();
  return 1;
}

uint16_t SetCtabWidth(const CommandCall&) {
  FileRecord& f = Cur();
  int n = PromptNumber(kCtabWidth, kWidthSize, f.cursorTabWidth);
  if (n < kMinCursorTab || n > kMaxCursorTab) return 0;
  f.cursorTabWidth = uint16_t(n);
  return 1;
}
