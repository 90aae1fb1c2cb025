#pragma once
// The key reader: every command comes out of ReadCommand, from a reissued record, the literal
// queue, a playing macro or the keyboard through the key tables.
#include <cstdint>

#include "editor/base/key_state.h"

enum ReadMode : uint16_t { kEditMode = 0, kPromptMode = 1, kBoxMode = 2, kHelpMode = 3 };

// The next command (and the current KeyRecord filled): a reissued record, the literal queue,
// a playing macro, or a key through the key tables; records into a recording macro and ends a
// pause on Return or Escape. Once input has ended: 118 in modes 1-3, 128 in mode 0.
uint16_t ReadCommand(ReadMode mode);
// The editing loop's own wait for a key (ReadCommand in kEditMode, its first key) runs hook
// before each of its sleeps (rt::ReadKey's woken), so that a screen the host resized meanwhile
// is laid out again while the user looks at it, and the text is checkpointed once the keys
// pause. None by default.
void SetEditWaitHook(int (*hook)());
// The internal key code of a BIOS key word.
uint16_t KeyCode(uint16_t keyWord);
// The record goes back to the reader: the next ReadCommand returns its command, the record the
// current one again, recorded into a recording macro like a command read.
void Reissue(const KeyRecord& record);
// Text typed as if keyed: min(count, 100) characters replace the queue.
void QueueLiteralText(const uint8_t* text, uint16_t count);

// The key code a recording for the scrap macro alone is stored under.
inline constexpr uint16_t kScrapKey = 0x7FFF;
