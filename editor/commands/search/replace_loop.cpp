/*
 * Alternates RunSearch with an edit of the line under the cursor until the search finds nothing, a
 * line cannot be stored, the count is reached or the user ends it. Each round asks if it has to,
 * rewrites the occurrence and commits the line, then moves the cursor past the new text so that
 * the next search does not match inside it. The cursor is shared with RunSearch and is all that
 * tells where the occurrence lies.
 */
#include "editor/commands/search/replace_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/base/commands.h"
#include "editor/display/painter.h"
#include "editor/model/window_ring.h"
#include "editor/ui/key_reader.h"
#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"
#include "editor/commands/search/run_search.h"
#include "editor/model/search_state.h"
#include "editor/ui/messages.h"
#include "runtime/strings.h"

using namespace edit;

namespace {

constexpr char kReplaceQuestion[] = "Replace (Yes/No/Only/Rest/Quit):";
constexpr char kChanging[] = "Changing...";
constexpr char kChangesMade[] = " changes made.";

enum class Answer { Yes, No, Only, Rest, Quit };

// The window is brought up to date first: the question is about the occurrence on the screen.
Answer Ask() {
  RefreshWindow();
  PaintFoundText();
  ShowMessage(kReplaceQuestion);
  for (;;) {
    uint16_t command = ReadCommand(kBoxMode);
    if (command == cmd::Return) return Answer::Yes;
    if (command == cmd::Escape) return Answer::Quit;
    if (command != cmd::TypeChar) continue;
    switch (rt::ToUpper(uint8_t(ed::Keys().current.keyWord & 0xFF))) {
      case 'Y': return Answer::Yes;
      case 'N': return Answer::No;
      case 'O': return Answer::Only;
      case 'R':
      case 'G': return Answer::Rest;
      case 'Q': return Answer::Quit;
      default: break;
    }
  }
}

// The occurrence under the cursor becomes the replacement; false when the line could not
// be stored.
bool ReplaceHere(const SearchState& s) {
  int16_t n = int16_t(strnlen(s.searchText, kSearchTextSize - 1));
  int16_t m = int16_t(strnlen(s.replaceText, kSearchTextSize - 1));
  int16_t common = std::min(n, m);
  const uint8_t* with = reinterpret_cast<const uint8_t*>(s.replaceText);
  // Only the difference in length is deleted or inserted, the rest is overwritten: 5 characters
  // replaced by 3 means 2 deleted and 3 overwritten. An empty replacement just deletes.
  if (n > m) DeleteChars(int16_t(n - m));
  if (common > 0) OverwriteString(with, common);
  if (m > n) InsertString(with + common, int16_t(m - n));
  return CommitLine();
}

// Where the next search starts: before the replacement going back, behind it going on.
bool StepPastReplacement(bool back, int16_t began) {
  if (back) {
    // A search going back looks only at text before the cursor. At column 1 nothing is left there,
    // so it goes on behind the last character of the line above.
    if (began > 1) return SetColumn(began) != 0;
    if (!LineUp()) return false;
    SetColumn(int16_t(Buf().length + 1));
    return true;
  }
  if (X() < int16_t(kLineBufferSize)) return true;
  if (!LineDown()) return false;
  SetColumn(1);
  return true;
}

}  // namespace

uint16_t ReplaceLoop(bool repeating) {
  SearchState& s = ed::Search();
  const SearchOptions& o = s.options;
  // A count silences the questions just as N does: with 3, the first three occurrences are changed
  // unasked.
  bool asking = !o.noPrompting && o.count == 0;
  bool announced = false;
  uint16_t changes = 0;
  // Where the cursor returns when a search fails: the starting place, or the last occurrence asked
  // about.
  int16_t backLine = Cur().lineNumber, backColumn = X();
  uint16_t found = RunSearch(0, repeating);
  while (found) {
    Answer answer = Answer::Yes;
    if (asking) {
      backLine = Cur().lineNumber;
      backColumn = X();
      answer = Ask();
      if (answer == Answer::Quit) break;
      if (answer == Answer::No) {
        // Start 1 passes over the first character of the refused occurrence going on; going back,
        // the range ends before it anyway.
        found = RunSearch(1, true);
        continue;
      }
      if (answer == Answer::Rest) asking = false;
    }
    if (!asking && !announced) {
      // It stands while the replacements go on: the window is painted once, at the end.
      ShowMessage(kChanging);
      announced = true;
    }
    int16_t began = X();
    if (!ReplaceHere(s)) break;
    ++changes;
    if (answer == Answer::Only || (o.count != 0 && changes >= o.count)) break;
    if (!StepPastReplacement(o.back != 0, began)) break;
    // The cursor is already past the replacement, hence start 0; true keeps the global option from
    // starting at the file's end or top again.
    found = RunSearch(0, true);
  }
  // After a break on a found occurrence the cursor stays where the loop left it.
  if (!found) GotoLineColumn(backLine, backColumn);
  RepaintWindow();
  RequestRepaint(Repaint::KeepMessage);
  char number[8];
  std::snprintf(number, sizeof number, "%u", unsigned(changes));
  ShowMessage(ComposeMessage({number, kChangesMade}));
  return changes > 0 ? 1 : 0;
}
