#pragma once
// What a command's handler is given: the command being run, the key that invoked it, what
// RepeatCmd repeats and the result of the command before. A handler works from its call alone
// and never reads the key reader's record back.
#include <cstdint>

#include "editor/base/commands.h"
#include "editor/base/key_state.h"
#include "platform/host.h"

struct CommandCall {
  uint16_t command = cmd::NoCommand;
  KeyRecord key{};       // as read: the character (low byte of keyWord) TypeChar types, the
                         // internal code MacroPlay plays the macro of
  KeyRecord previous{};  // the command before, with its key: what RepeatCmd runs again
  uint16_t lastResult = 0;  // of the command before: what the macro jumps test
  // TypeChar: the character is typed, or pasted text (the first of a paste), typed as it is.
  KeyOrigin origin = KeyOrigin::kTyped;
};

using CommandHandler = uint16_t (*)(const CommandCall&);

// The call of a command that the editor runs itself as a step of other work: no key was read
// for it. Handlers that need nothing from their call take it.
inline constexpr CommandCall kInnerCall{};
