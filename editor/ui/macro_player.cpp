#include "editor/ui/macro_player.h"

#include "editor/base/message_texts.h"
#include "editor/base/commands.h"
#include "editor/base/editor.h"
#include "editor/ui/key_reader.h"
#include "editor/ui/macro_table.h"
#include "editor/display/painter.h"
#include "editor/ui/messages.h"

namespace {

constexpr char kAlreadyActive[] = "Macro recording on or macro already active";

MacroState& M() { return ed::Keys().macro; }

// A jump ends the playing macro: RepeatCmd repeats the macro, as after its last byte.
void EndByJump() {
  KeyState& k = ed::Keys();
  k.macro.playing = 0;
  k.repeat = k.macroEnd;
}

}  // namespace

void StartMacro(FarPtr body, uint16_t length, const KeyRecord& started) {
  if (length == 0) return;
  KeyState& k = ed::Keys();
  k.macroEnd = started;
  k.macro.next = body;
  k.macro.startOffset = body.off;
  k.macro.endOffset = uint16_t(body.off + length - 1);
  k.macro.playing = 1;
}

uint16_t PlayMacroOfKey(const KeyRecord& key) {
  MacroState& m = M();
  if (m.playing) {
    ShowError(kAlreadyActive);
    return 0;
  }
  uint16_t length = 0;
  FarPtr body = FindMacro(key.code, &length);
  if (body.isNull() || length == 0) return 0;
  if (m.recording) {
    // The recording holds what was played, not the key that played it.
    if (m.scrapLength + length >= kScrapMacroSize) {
      StopRecording(m);
      ShowError(msg::kMacroTooLong);
      return 0;
    }
    ed::mem().read(body.linear(), m.scrapMacro + m.scrapLength, length);
    m.scrapLength = uint16_t(m.scrapLength + length);
  }
  StartMacro(body, length, key);
  return 1;
}

uint16_t PlayScrapMacro(const KeyRecord& key) {
  KeyState& k = ed::Keys();
  MacroState& m = k.macro;
  if (m.recording || m.playing) {
    ShowError(kAlreadyActive);
    return 0;
  }
  if (m.scrapLength == 0 || m.scrapLength > kScrapMacroSize) return 0;
  StartMacro(ed::Near(m.scrapMacro), m.scrapLength, key);
  // RepeatCmd repeats the scrap macro.
  k.macroEnd.command = cmd::MacroPlayScrap;
  return 1;
}

uint16_t EndMacroRecording() {
  MacroState& m = M();
  if (!m.recording) return 0;
  StopRecording(m);
  if (m.paused) {
    // The command that ends it came during the pause and was not recorded; the pause ends
    // with the recording, so that it takes no later Return or Escape.
    if (!m.playing) m.paused = 0;
  } else if (m.scrapLength > 0) {
    --m.scrapLength;
  }
  // A recording for the scrap stays there only.
  if (m.recordKey == kScrapKey) return 1;
  return StoreMacro(m.recordKey, m.scrapMacro, m.scrapLength);
}

uint16_t PauseMacro() {
  MacroState& m = M();
  if (!(m.playing || m.recording) || m.paused) return 0;
  m.paused = 1;
  RequestRepaint(Repaint::Status);
  return 1;
}

void JumpInMacro(bool taken) {
  MacroState& m = M();
  if (!m.playing) return;
  const int32_t operand = m.next.off;
  if (operand + 1 > int32_t(m.endOffset)) {
    EndByJump();
    return;
  }
  Memory& mem = ed::mem();
  const int16_t offset = int16_t(mem.rb(m.next) | mem.rb(m.next.linear() + 1) << 8);
  const int32_t target = taken ? operand + offset : operand + 2;
  if (target < int32_t(m.startOffset) || target > int32_t(m.endOffset)) {
    EndByJump();
    return;
  }
  m.next.off = uint16_t(target);
}
