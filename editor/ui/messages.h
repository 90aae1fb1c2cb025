#pragma once
// Talking to the user: status-line messages, error boxes, the prompt line, Yes/No and lists.
#include <cstdint>
#include <initializer_list>

#include "editor/base/report.h"
#include "editor/text/text_events.h"
#include "platform/far_ptr.h"

// A list shown in a framed box. Near pointers are offsets in the data segment.
struct ChoiceList {
  Le16 title;           // near, 0 = none
  Le16 left, top, width;
  FarPtr items;
  Le16 count;
  Le16 itemLength;      // 0: length-prefixed items
  Le16 hotLetters;      // near, 0 = none
  Le16 lastCommand;
  Le16 selection;
  uint8_t wrap;
};

struct UiState {
  ChoiceList yesNo;
  uint8_t yesNoItems[8];     // "\x03Yes\x02No"
  char yesNoHot[3];
  char question[80];         // the question of the Yes/No list
};

namespace ed {
UiState& Ui();  // in the data segment
}  // namespace ed

// The text at the start of the current window's status line in PromptColour, padded to the
// window's width; it stays until the status line is next repainted.
void ShowMessage(const char* text);
// The text and " - Press <Esc>" in a box (on the status line when no box opens), with the
// error beep; returns when Escape is read.
void ShowError(const char* text);
// Hears the text of each error box as it opens (nullptr: nobody); the watch before is
// returned, so that a watch can be put back.
using ErrorWatch = void (*)(const char* text);
ErrorWatch WatchErrors(ErrorWatch watch);
// The editor's report sink: a status report through ShowMessage, an error through ShowError.
void ShowReport(ReportKind kind, const char* text);
// A line the text store could not allocate is reported: a text listener.
void MessagesFollowText(const TextEvent& event);
// One-line input in a box under the prompt (on the status line when no box opens). The
// buffer's text, or the saved answer copied into it when one is given, is the default answer.
// The answer's length on Enter (it then also goes into the saved answer), -1 on Escape. At
// most size - 1 characters; with digitsOnly only "0".."9" are taken.
int16_t PromptLine(const char* prompt, char* buffer, char* savedAnswer, uint16_t size, bool digitsOnly);
// A number at a digits-only prompt of size - 1 digits (at most 9), `shown` the default
// answer (none when negative); -1 on Escape or an empty answer.
int PromptNumber(const char* prompt, uint16_t size, int shown);
// The screen row for a question box of height + 2 rows: above the cursor line, else below
// it, else row 1 (also when no file is loaded).
uint16_t PromptBoxTop(uint16_t height);
int AskYesNo(const char* question);  // 0 Yes, 1 No, 2 Escape
// The list in a box: the chosen item (1-based), or 0 when left without a choice. The list's
// selection and last command are updated. A box that would pass the output area's right edge,
// or rightEdge when one is given, moves left by as much.
uint16_t ChooseFromList(ChoiceList& list, int16_t rightEdge = 0);
