#include "editor/commands/print/print_commands.h"

#include <algorithm>

#include "editor/base/commands.h"
#include "editor/ui/key_reader.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/model/printer.h"
#include "editor/ui/messages.h"
#include "runtime/keyboard.h"

using namespace edit;

namespace {

constexpr char kPressEscape[] = "Press ESCape to stop";
constexpr char kLeftMarginPrompt[] = "Printer left margin [0..200]:";
constexpr char kPageLengthPrompt[] = "Printer page length [0..200]:";
constexpr char kTopMarginPrompt[] = "Printer top margin [0..200]:";
constexpr char kBottomMarginPrompt[] = "Printer bottom margin [0..200]:";
constexpr uint16_t kValueSize = 10;  // nine digits
constexpr int kMaxPrinterValue = 200;

// Where the printout stands on its page.
struct Page {
  int body;            // text lines per page; 0: no paging
  uint16_t topMargin;  // empty lines at the top of each page
  int line;            // the page's next text line, 1-based
};

// Escape waiting, or Ctrl-Break: printing stops. Any other key waiting is dropped.
bool StopRequested() {
  if (ed::prog().rt().breakFlag) return true;
  if (!rt::KeyReady(ed::prog())) return false;
  return ReadCommand(kBoxMode) == cmd::Escape;
}

// The cursor line as it is printed: the stored text, or for a character or column block
// the block's part of the loaded line.
FarPtr PrintedText(bool block, uint16_t* length) {
  if (!block || ed::Block().type == kLineBlock) {
    FarPtr text = CurrentLineText(length);
    *length = uint16_t(*length & ~kFragmentBit);
    return text;
  }
  int16_t first, last;
  BlockSpanInLine(&first, &last);
  first = std::max<int16_t>(first, 1);
  *length = last >= first ? uint16_t(last - first + 1) : 0;
  return ed::Near(&Buf().text[first - 1]);
}

// One line behind the left margin, its line end, and a new page when this one is full. A
// form feed in the text starts the page count again.
bool PrintLine(FarPtr text, uint16_t length, Page& page) {
  for (uint16_t i = 0; i < Cfg().PrintLeftMargin; ++i) {
    if (!PrinterPut(' ')) return false;
  }
  for (uint16_t i = 0; i < length; ++i) {
    uint8_t c = ed::mem().rb(text.advanced(i));
    if (!PrinterPut(c)) return false;
    if (c == kFormFeed) page.line = 0;
  }
  if (!PrinterNewLines(1)) return false;
  ++page.line;
  if (page.body == 0 || page.line <= page.body) return true;
  // The bottom margin is left to the form feed.
  page.line = 1;
  return PrinterPut(kFormFeed) && PrinterNewLines(page.topMargin);
}

// Lines first..last of the current file; true when all of them went out.
bool PrintRange(int16_t first, int16_t last, bool block) {
  const ConfigArea& c = Cfg();
  Page page{c.PrintPageLength - c.PrintTopMargin - c.PrintBottomMargin, c.PrintTopMargin, 1};
  if (page.body <= 0) page = Page{0, 0, 1};
  ShowMessage(kPressEscape);
  MoveToLine(first);
  if (!PrinterNewLines(page.topMargin)) return false;
  if (first > last) return true;
  for (;;) {
    if (StopRequested()) return false;
    uint16_t length;
    FarPtr text = PrintedText(block, &length);
    if (!PrintLine(text, length, page)) return false;
    if (Cur().lineNumber >= last || !LineDown()) return true;
  }
}

// Prints the lines and ends the job; the cursor goes back to its line. 1 when everything
// went out.
uint16_t Print(int16_t first, int16_t last, bool block) {
  if (!CommitLine()) return 0;  // printing goes over the lines and loads this one again
  UseStandardPrinter();
  const LinePlace here = CurrentLinePlace();
  bool done = PrintRange(first, std::min<int16_t>(last, Cur().lineCount), block);
  // The form feed goes out however printing ended.
  if (Cfg().FormFeedAfterPrint && !PrinterPut(kFormFeed)) done = false;
  if (!PrinterEndJob()) done = false;
  // Printing changes no line: the cursor's line and record are as they were.
  ReturnToLine(here);
  return done ? 1 : 0;
}

// A printer value from a digits-only prompt with the current value as its default; an
// answer above 200, or none, leaves it.
uint16_t SetPrinterValue(const char* prompt, Le16& value) {
  int v = PromptNumber(prompt, kValueSize, value);
  if (v < 0 || v > kMaxPrinterValue) return 0;
  value = uint16_t(v);
  return 1;
}

}  // namespace

uint16_t PrintAll(const CommandCall&) { return Print(1, int16_t(Cur().lineCount), false); }

uint16_t PrintBlock(const CommandCall&) {
  if (!BlockInCurrentFile()) return 0;
  const BlockState& k = ed::Block();
  // A character block ending in column 1 holds nothing of its end line.
  int16_t last = k.endLine;
  if (IsCharBlock(k.type) && k.endColumn <= 1) --last;
  return Print(k.beginLine, last, true);
}

uint16_t SendFormfeed(const CommandCall&) {
  UseStandardPrinter();
  return PrinterPut(kFormFeed) && PrinterEndJob() ? 1 : 0;
}

uint16_t SetPrintLeftMargin(const CommandCall&) { return SetPrinterValue(kLeftMarginPrompt, Cfg().PrintLeftMargin); }
uint16_t SetPrintPageLength(const CommandCall&) { return SetPrinterValue(kPageLengthPrompt, Cfg().PrintPageLength); }
uint16_t SetPrintTopMargin(const CommandCall&) { return SetPrinterValue(kTopMarginPrompt, Cfg().PrintTopMargin); }
uint16_t SetPrintBottomMargin(const CommandCall&) {
  return SetPrinterValue(kBottomMarginPrompt, Cfg().PrintBottomMargin);
}
