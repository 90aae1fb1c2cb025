/*
 * Asks for a count and leaves it in the loop state; no command is run from here. The count goes to
 * macroRepeatCount after a macro command, otherwise to repeatCount.
 */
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

uint16_t RepeatCmd(const CommandCall& call) {
  LoopState& loop = ed::Loop();
  // The last count is offered cut to four digits, so that it fits the answer: 12345 becomes 2345.
  int answer = PromptNumber(kHowMany, kAnswerSize, State().repeatCount % 10000);
  // A negative answer leaves both the stored count and the loop untouched.
  if (answer < 0) return 0;
  uint16_t count = uint16_t(answer);
  State().repeatCount = count;
  uint16_t previous = call.previous.command;
  if (!ed::Keys().macro.playing &&
      (previous == cmd::MacroPlay || previous == cmd::MacroPlayScrap)) {
    loop.macroRepeatCount = count;
    return 1;
  }
  // The loop runs the previous call count times.
  loop.repeatCount = count;
  return 1;
}
