#include "editor/commands/edit/repeat_command.h"

#include "editor/base/commands.h"
#include "editor/base/loop_state.h"
#include "editor/ui/key_reader.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/ui/messages.h"

using namespace edit;

namespace {
constexpr char kHowMany[] = "Repeat the previous command how many times?";
constexpr uint16_t kAnswerSize = 5;  // four digits
}  // namespace

uint16_t RepeatCmd() {
  KeyState& keys = ed::Keys();
  LoopState& loop = ed::Loop();
  int answer = PromptNumber(kHowMany, kAnswerSize, State().repeatCount % 10000);
  if (answer < 0) return 0;
  uint16_t count = uint16_t(answer);
  State().repeatCount = count;
  uint16_t previous = keys.repeat.command;
  if (!keys.macro.playing && (previous == cmd::MacroPlay || previous == cmd::MacroPlayScrap)) {
    loop.macroRepeatCount = count;
    return 1;
  }
  // The loop runs the previous command count times, as if its key had just been read.
  keys.current = keys.repeat;
  loop.repeatCount = count;
  loop.command = previous;
  return 1;
}
