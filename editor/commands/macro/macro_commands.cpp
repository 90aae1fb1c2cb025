#include "editor/commands/macro/macro_commands.h"

#include "editor/base/commands.h"
#include "editor/base/config_area.h"
#include "editor/base/loop_state.h"
#include "editor/base/editor.h"
#include "editor/base/key_codes.h"
#include "editor/ui/key_reader.h"
#include "editor/ui/macro_player.h"
#include "editor/display/painter.h"
#include "editor/ui/messages.h"
#include "runtime/keyboard.h"

namespace {

constexpr char kAssignTo[] = "Assign to what key: (Enter for 'scrap', Escape to abort)";
constexpr char kAborted[] = "Macro assignment aborted";
constexpr char kOverlay[] = "Overlay existing command";

// The next key that is not a plain character; false when the keyboard has no more keys.
bool ReadAssignableKey(uint16_t* code) {
  for (;;) {
    uint16_t keyWord = rt::ReadKey(ed::prog());
    if (keyWord == 0) {
      ed::Keys().inputEnded = 1;
      return false;
    }
    *code = KeyCode(keyWord);
    if (*code != key::kPlainChar) return true;
  }
}

// The command the key has now; Esc is Escape and Enter Return, whatever the table says.
uint16_t CommandOfKey(uint16_t code) {
  if (code == key::kEsc) return cmd::Escape;
  if (code == key::kEnter || code == key::kKeypadEnter) return cmd::Return;
  return ed::Cfg().OneKeyTable[code];
}

// The message stays on the status line over the next paint.
uint16_t Abort() {
  ShowMessage(kAborted);
  RequestRepaint(Repaint::KeepMessage);
  return 0;
}

// The recording begins, empty, for the key (kScrapKey: the scrap only).
uint16_t BeginRecording(uint16_t code) {
  MacroState& m = ed::Keys().macro;
  m.recordKey = code;
  m.scrapLength = 0;
  m.recording = 1;
  RequestRepaint(Repaint::Status);
  return 1;
}

uint16_t Jump(const CommandCall& call, bool taken) {
  JumpInMacro(taken);
  return call.lastResult;
}

}  // namespace

uint16_t MacroRecord(const CommandCall&) {
  if (ed::Keys().macro.recording) return EndMacroRecording();
  ShowMessage(kAssignTo);
  for (;;) {
    uint16_t code = 0;
    if (!ReadAssignableKey(&code)) return Abort();
    uint16_t command = CommandOfKey(code);
    if (command == cmd::Return) return BeginRecording(kScrapKey);
    if (command == cmd::Escape || command == cmd::TypeChar) return Abort();
    if (command != cmd::NoCommand) {
      int answer = AskYesNo(kOverlay);
      if (answer == 2) return Abort();
      if (answer == 1) continue;  // another key, without asking again
    }
    // From now on the key plays its macro.
    ed::Cfg().OneKeyTable[code] = cmd::MacroPlay;
    return BeginRecording(code);
  }
}

uint16_t MacroPlay(const CommandCall& call) { return PlayMacroOfKey(call.key); }

uint16_t MacroPlayScrap(const CommandCall& call) { return PlayScrapMacro(call.key); }

uint16_t MacroPause(const CommandCall&) { return PauseMacro(); }

uint16_t MacroJumpIfFalse(const CommandCall& call) { return Jump(call, call.lastResult == 0); }
uint16_t MacroJumpIfTrue(const CommandCall& call) { return Jump(call, call.lastResult != 0); }
uint16_t MacroJump(const CommandCall& call) { return Jump(call, true); }
