#pragma once
// The key reader: every command comes out of ReadCommand, from a reissued record, the literal
// queue, a playing macro or the keyboard through the key tables.
#include <cstdint>

#include "platform/far_ptr.h"

#pragma pack(push, 1)
struct KeyRecord {
  uint16_t keyWord;
  uint16_t command;
  uint16_t code;
};

inline constexpr uint16_t kLiteralQueueSize = 100;
inline constexpr uint16_t kScrapMacroSize = 500;

struct MacroState {
  uint8_t playing;
  uint8_t paused;
  uint8_t justEnded;
  uint8_t recording;
  FarPtr next;           // next byte of the playing macro
  uint16_t endOffset;    // offset of its last byte
  uint16_t scrapLength;  // bytes recorded into the scrap macro
  uint8_t scrapMacro[kScrapMacroSize];
};

struct KeyState {
  KeyRecord current;
  KeyRecord repeat;
  KeyRecord macroEnd;
  uint8_t reissue;
  uint8_t inputEnded;  // the host will send no more keys: prompts end, the loop leaves
  uint8_t literal[kLiteralQueueSize];
  uint16_t literalCount, literalIndex;
  MacroState macro;
};
#pragma pack(pop)

enum ReadMode : uint16_t { kEditMode = 0, kPromptMode = 1, kBoxMode = 2, kHelpMode = 3 };

uint16_t ReadCommand(ReadMode mode);
uint16_t KeyCode(uint16_t keyWord);
void QueueLiteralText(const uint8_t* text, uint16_t count);
