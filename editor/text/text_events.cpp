/*
 * Keeps one list of listeners for the whole program and calls them directly, so a report returns
 * after the last listener has.
 */
#include "editor/text/text_events.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<TextListener>& Listeners() {
  static std::vector<TextListener> listeners;
  return listeners;
}
}  // namespace

void ListenToText(TextListener listener) {
  std::vector<TextListener>& all = Listeners();
  if (std::find(all.begin(), all.end(), listener) == all.end()) all.push_back(listener);
}

void ReportTextEvent(const TextEvent& event) {
  for (TextListener listener : Listeners()) listener(event);
}
