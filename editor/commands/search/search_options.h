#pragma once
// The options typed at the Find and Replace prompts: one letter per flag in any case and
// order, the first run of digits a count, anything else ignored.
#include "editor/model/search_state.h"

SearchOptions ParseSearchOptions(const char* text);
// The pair table of the search string, for searches that ignore case.
void BuildPairTable(SearchState& s);
