#include "editor/ui/key_reader.h"

#include <cstring>

#include "editor/base/message_texts.h"
#include "editor/base/commands.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/base/key_codes.h"
#include "editor/display/painter.h"
#include "editor/base/report.h"
#include "runtime/keyboard.h"

namespace {

KeyState& K() { return ed::Keys(); }
MacroState& M() { return ed::Keys().macro; }

constexpr uint16_t kEscWord = 0x011B;
constexpr uint16_t kEnterWord = 0x1C0D;
constexpr uint16_t kKeypadEnterWord = 0xE00D;

uint8_t CharOf(uint16_t keyWord) { return uint8_t(keyWord); }

// The command of a second key under a prefix in the two-key table; 128 when the prefix or
// the key is not listed.
uint16_t TwoKeyCommand(uint16_t prefix, uint16_t second) {
  const uint8_t* t = ed::Cfg().TwoKeyTable;
  const size_t size = sizeof ed::Cfg().TwoKeyTable;
  size_t at = 0;
  while (at + 3 <= size) {
    uint16_t code = uint16_t(t[at] | t[at + 1] << 8);
    if (code == 0) break;
    uint8_t count = t[at + 2];
    at += 3;
    if (code == prefix) {
      for (uint8_t i = 0; i < count && at + 3 <= size; ++i, at += 3) {
        if (uint16_t(t[at] | t[at + 1] << 8) == second) return t[at + 2];
      }
      return cmd::NoCommand;
    }
    at += size_t(count) * 3;
  }
  return cmd::NoCommand;
}

int (*gEditWaitHook)() = nullptr;

// A key from the BIOS; false when the host's input has ended for good. woken: see ReadKey.
bool NextKey(Le16& keyWord, int (*woken)() = nullptr) {
  keyWord = rt::ReadKey(ed::prog(), woken);
  if (keyWord != 0) return true;
  K().inputEnded = 1;
  return false;
}

uint16_t EndedCommand(ReadMode mode) {
  return mode == kEditMode ? uint16_t(cmd::NoCommand) : uint16_t(cmd::Escape);
}

// Appends the command to the recording; false when its bytes do not all fit.
bool Record(uint16_t command, uint8_t ch) {
  MacroState& m = M();
  uint16_t need = command == cmd::TypeChar ? 2 : 1;
  if (m.scrapLength + need > kScrapMacroSize) return false;
  m.scrapMacro[m.scrapLength++] = uint8_t(command);
  if (command == cmd::TypeChar) m.scrapMacro[m.scrapLength++] = ch;
  return true;
}

// Whether a character of a paste is typed in this mode. The text goes in while editing; a
// prompt takes the paste's first line; boxes and the help screen take none of it, so a
// paste never answers a question. From the first character not taken on, the rest of that
// paste goes nowhere, also once the prompt or box has gone.
bool TakePasted(ReadMode mode) {
  KeyState& k = K();
  if (k.pasteDropped) return false;
  if (mode == kEditMode || (mode == kPromptMode && CharOf(k.current.keyWord) != '\r')) return true;
  k.pasteDropped = 1;
  return false;
}

}  // namespace

void SetEditWaitHook(int (*hook)()) { gEditWaitHook = hook; }

uint16_t KeyCode(uint16_t keyWord) {
  uint8_t ch = CharOf(keyWord);
  uint8_t scan = uint8_t(keyWord >> 8);
  if (ch == 0) return scan;
  if (scan == ed::Cfg().AltKeypadScanCode) return key::kPlainChar;
  for (uint16_t i = 0; i < 16; ++i) {
    if (key::kSpecialKeyWords[i] == keyWord) return uint16_t(key::kFirstSpecial + i);
  }
  if (ch < 0x20) return key::CtrlChar(ch);
  return key::kPlainChar;
}

void Reissue(const KeyRecord& record) {
  KeyState& k = K();
  k.current = record;
  k.reissue = 1;
}

void QueueLiteralText(const uint8_t* text, uint16_t count) {
  KeyState& k = K();
  uint16_t n = count < kLiteralQueueSize ? count : kLiteralQueueSize;
  std::memmove(k.literal, text, n);
  k.literalCount = n;
  k.literalIndex = 0;
}

uint16_t ReadCommand(ReadMode mode) {
  KeyState& k = K();
  MacroState& m = k.macro;
  KeyRecord& r = k.current;
  for (;;) {
    k.origin = uint8_t(KeyOrigin::kTyped);
    if (k.inputEnded) return r.command = EndedCommand(mode);
    m.justEnded = 0;
    uint16_t command;
    if (k.reissue) {
      k.reissue = 0;
      command = r.command;
    } else if (k.literalIndex < k.literalCount) {
      // Queued text is typed as it is: no Literal, no recording, no pause.
      r.keyWord = uint16_t((r.keyWord & 0xFF00) | k.literal[k.literalIndex++]);
      if (k.literalIndex >= k.literalCount) k.literalCount = 0;
      return r.command = cmd::TypeChar;
    } else if (m.playing && !m.paused) {
      Memory& mem = ed::mem();
      command = mem.rb(m.next);
      m.next.off = uint16_t(m.next.off + 1);
      if (command == cmd::TypeChar) {
        if (m.next.off > m.endOffset) {
          // The character is cut off by the macro's end: the byte behind it is not the
          // macro's, so the macro ends without typing.
          m.playing = 0;
          continue;
        }
        r.keyWord = uint16_t((r.keyWord & 0xFF00) | mem.rb(m.next));
        m.next.off = uint16_t(m.next.off + 1);
      }
      if (m.next.off > m.endOffset) {
        m.playing = 0;
        m.justEnded = 1;
      }
    } else {
      if (!NextKey(r.keyWord, mode == kEditMode ? gEditWaitHook : nullptr)) return r.command = EndedCommand(mode);
      r.code = KeyCode(r.keyWord);
      KeyOrigin origin = rt::LastKeyOrigin(ed::prog());
      if (origin == KeyOrigin::kPasteStart) k.pasteDropped = 0;
      if (origin != KeyOrigin::kTyped) {
        if (!TakePasted(mode)) continue;
        // Pasted text is typed as it is: no key table, no Literal, no recording, no pause.
        k.origin = uint8_t(origin);
        return r.command = cmd::TypeChar;
      }
      if (r.code == key::kPlainChar) {
        command = cmd::TypeChar;
      } else {
        command = ed::Cfg().OneKeyTable[r.code];
        if (mode != kEditMode) {
          // Prompts and boxes always end on these keys, whatever the table says.
          if (r.keyWord == kEscWord) command = cmd::Escape;
          if (r.keyWord == kEnterWord || r.keyWord == kKeypadEnterWord) command = cmd::Return;
        }
        if (command == cmd::NoCommand && r.code >= key::kFirstSpecial) command = cmd::TypeChar;
        if (command == cmd::PrefixKey && mode == kEditMode) {
          uint16_t prefix = r.code;
          command = cmd::NoCommand;
          ReportStatus("<more>");
          bool got = NextKey(r.keyWord);
          PaintStatusLine();
          if (!got) return r.command = EndedCommand(mode);
          // "b", "B" and Ctrl-B are one second key.
          uint8_t ch = CharOf(r.keyWord);
          if (ch >= 'a' && ch <= 'z') ch = uint8_t(ch - 0x20);
          if (ch >= 'A' && ch <= 'Z') ch = uint8_t(ch - 0x40);
          r.keyWord = uint16_t((r.keyWord & 0xFF00) | ch);
          r.code = KeyCode(r.keyWord);
          command = TwoKeyCommand(prefix, r.code);
        }
      }
    }
    if (command == cmd::Literal && (mode == kEditMode || mode == kPromptMode)) {
      if (mode == kEditMode) ReportStatus("Literal:");
      if (!NextKey(r.keyWord)) return r.command = EndedCommand(mode);
      command = cmd::TypeChar;
    }
    r.command = command;
    if (m.recording && !m.paused && !m.playing && !m.justEnded && command != cmd::MacroPlay) {
      if (!Record(command, CharOf(r.keyWord))) {
        // The command is dropped with the recording's end.
        StopRecording(m);
        ReportError(msg::kMacroTooLong);
        continue;
      }
    }
    if (m.paused && (command == cmd::Escape || command == cmd::Return)) {
      RequestRepaint(Repaint::Status);
      m.paused = 0;
      if (command == cmd::Escape) {
        StopRecording(m);
        m.playing = 0;
      }
      continue;
    }
    return command;
  }
}
