#pragma once
// What the key reader knows: the current key and command, the record to reissue, the literal
// queue, and the macro being played or recorded.
#include <cstdint>

#include "editor/base/repaint.h"
#include "platform/far_ptr.h"

struct KeyRecord {
  Le16 keyWord;
  Le16 command;
  Le16 code;
};

inline constexpr uint16_t kLiteralQueueSize = 100;
inline constexpr uint16_t kScrapMacroSize = 500;

struct MacroState {
  uint8_t playing;
  uint8_t paused;
  uint8_t justEnded;
  uint8_t recording;
  FarPtr next;           // next byte of the playing macro
  Le16 startOffset;      // offset of its first byte
  Le16 endOffset;        // offset of its last byte
  // The scrap macro as a macro table entry image: length, key code, body. The key code is
  // the key the recording will be stored under (7FFFh: the scrap only).
  Le16 scrapLength;      // bytes recorded into the scrap macro
  Le16 recordKey;
  uint8_t scrapMacro[kScrapMacroSize];
};

struct KeyState {
  KeyRecord current;
  KeyRecord repeat;
  KeyRecord macroEnd;
  uint8_t reissue;
  uint8_t inputEnded;  // the host will send no more keys: prompts end, the loop leaves
  uint8_t origin;       // the current key's KeyOrigin: typed, or a character of a paste
  uint8_t pasteDropped; // the rest of the paste being read goes nowhere
  uint8_t literal[kLiteralQueueSize];
  Le16 literalCount, literalIndex;
  MacroState macro;
};

namespace ed {
KeyState& Keys();  // in the data segment
}  // namespace ed

// A recording ends, for whatever reason: the status line loses its recording mark.
inline void StopRecording(MacroState& m) {
  m.recording = 0;
  RequestRepaint(Repaint::Status);
}
