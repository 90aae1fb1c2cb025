/*
 * Takes the answers to the Find and Replace prompts into the shared search state, then hands over
 * to RunSearch or ReplaceLoop, which read them there. A prompt given up ends the command with 0.
 * lastCommand is set before the first prompt, because it tells RepeatFind what to run again and
 * RunSearch whether it works for a replace.
 */
#include "editor/commands/search/search_commands.h"

#include <cstring>

#include "editor/base/commands.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/search/replace_loop.h"
#include "editor/commands/search/run_search.h"
#include "editor/commands/search/search_options.h"
#include "editor/model/search_state.h"
#include "editor/ui/messages.h"

namespace {

constexpr char kSearchFor[] = "Search for:";
constexpr char kReplaceWith[] = "Replace with:";
constexpr char kFindOptions[] = "Options [BGLIW] (Back Global Local Ignore-case Whole-words):";
constexpr char kReplaceOptions[] =
    "Options [BGLIWN] (Back Global Local Ignore-case Whole-words No-prompting):";

SearchState& S() { return ed::Search(); }

// "Search for:" with its saved answer; false on Escape or an empty answer.
bool AskSearchText() {
  if (PromptLine(kSearchFor, S().answer, S().searchText, kSearchTextSize, false) <= 0) return false;
  // A search that ignores case reads this table instead of the string, so it must be rebuilt with
  // each new answer.
  BuildPairTable(S());
  return true;
}

// The options prompt opens with the configured default; false on Escape, which keeps the
// options in force.
bool AskOptions(const char* prompt, const char* defaults, size_t defaultsSize) {
  char* answer = S().optionsAnswer;
  std::memset(answer, 0, kOptionsSize);
  // One byte of the cleared buffer is left over, so the text stays terminated even when the
  // default fills its field.
  std::memcpy(answer, defaults, strnlen(defaults, std::min(defaultsSize, size_t(kOptionsSize - 1))));
  if (PromptLine(prompt, answer, nullptr, kOptionsSize, false) < 0) return false;
  S().options = ParseSearchOptions(answer);
  return true;
}

}  // namespace

uint16_t Find(const CommandCall&) {
  S().lastCommand = cmd::Find;
  if (!AskSearchText()) return 0;
  const ConfigArea& c = edit::Cfg();
  if (!AskOptions(kFindOptions, c.FindOptions, sizeof c.FindOptions)) return 0;
  return RunSearch(1, false);
}

uint16_t Replace(const CommandCall&) {
  S().lastCommand = cmd::Replace;
  if (!AskSearchText()) return 0;
  // Only a negative result gives up: an empty replacement is valid and deletes the occurrences.
  if (PromptLine(kReplaceWith, S().answer, S().replaceText, kSearchTextSize, false) < 0) return 0;
  const ConfigArea& c = edit::Cfg();
  if (!AskOptions(kReplaceOptions, c.ReplaceOptions, sizeof c.ReplaceOptions)) return 0;
  return ReplaceLoop(false);
}

uint16_t RepeatFind(const CommandCall&) {
  if (S().searchText[0] != 0 && S().lastCommand == cmd::Replace) return ReplaceLoop(true);
  // Start 1 leaves the occurrence under the cursor behind, or the repeat would find it again.
  if (S().searchText[0] != 0 && S().lastCommand == cmd::Find) return RunSearch(1, true);
  return Find(kInnerCall);
}
