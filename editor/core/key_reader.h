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

// The macro player and recorder as the key reader keeps them.
inline constexpr uint16_t kScrapKey = 0x7FFF;
// The body of the macro bound to the key: the run-time table first, then the configuration
// area's; null when there is none. *length gets the body's length.
FarPtr FindMacro(uint16_t code, uint16_t* length);
// Plays the macro bound to the key (MacroPlay's work): during a recording its body joins the
// recording. 0 when a macro already plays, none is bound or the recording would overflow.
uint16_t PlayMacroOfKey(uint16_t code);
// Starts playing length bytes from body (nothing plays for 0); the current KeyRecord is kept
// as the macro-end record.
void StartMacro(FarPtr body, uint16_t length);
// Ends the recording in progress (its last byte, the command that ends it, dropped) and stores
// it in the run-time table under its key. 0 when nothing was recorded or the table is full.
uint16_t EndMacroRecording();
// Pauses the playing or recording macro: 1, or 0 when none runs or a pause is on already.
uint16_t PauseMacro();
