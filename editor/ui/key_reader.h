#pragma once
// The key reader: every command comes out of ReadCommand, from a reissued record, the literal
// queue, a playing macro or the keyboard through the key tables.
#include <cstdint>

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
  uint8_t literal[kLiteralQueueSize];
  Le16 literalCount, literalIndex;
  MacroState macro;
};

namespace ed {
KeyState& Keys();  // in the data segment
}  // namespace ed

enum ReadMode : uint16_t { kEditMode = 0, kPromptMode = 1, kBoxMode = 2, kHelpMode = 3 };

// The next command (and the current KeyRecord filled): a reissued record, the literal queue,
// a playing macro, or a key through the key tables; records into a recording macro and ends a
// pause on Return or Escape. Once input has ended: 118 in modes 1-3, 128 in mode 0.
uint16_t ReadCommand(ReadMode mode);
// The internal key code of a BIOS key word.
uint16_t KeyCode(uint16_t keyWord);
// Text typed as if keyed: min(count, 100) characters replace the queue.
void QueueLiteralText(const uint8_t* text, uint16_t count);

// The key code a recording for the scrap macro alone is stored under.
inline constexpr uint16_t kScrapKey = 0x7FFF;
