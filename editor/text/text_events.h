#pragma once
// What the text store tells the parts above it: changes to a file's lines, a failed
// allocation and a file leaving the ring. It knows nothing of blocks, windows or messages;
// they listen and react.
#include <cstdint>

#include "platform/far_ptr.h"

enum class TextChange : uint8_t {
  LinesInserted,    // `count` lines after line `line`
  LineDeleted,      // line `line` is gone; the file's current line is the one behind it
  LineReplaced,     // line `line` lives in a new record now, the file's current line
  LeftVirtualLine,  // the cursor left the virtual line behind the last one
  OutOfMemory,      // a line record could not be allocated
  FileLeaving,      // the file's record is about to leave the ring, its text still there
};

struct TextEvent {
  TextChange change;
  FarPtr fileRecord;  // the file's record in the ring (null for OutOfMemory)
  int16_t line;
  int16_t count;
};

using TextListener = void (*)(const TextEvent&);

// At start-up; a listener added twice hears each event once.
void ListenToText(TextListener listener);
// Every listener in the order they were added.
void ReportTextEvent(const TextEvent& event);
