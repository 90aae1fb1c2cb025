#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "editor/base/commands.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/ui/key_reader.h"
#include "editor/ui/macro_player.h"
#include "editor/text/file_ring_state.h"
#include "editor/display/painter.h"
#include "editor/display/video.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/ui/messages.h"
#include "editor/ui/status_place.h"

namespace {

// The first line of the unnamed scrap buffer, typed into the prompt.
void PasteScrapLine() {
  FarPtr scrap = ed::Files().scrapBuffer;
  if (scrap.isNull()) return;
  const FileRecord& f = scrap == ed::CurrentFileRecord() ? ed::CurrentFile() : ed::Far<FileRecord>(scrap);
  if (f.lineCount < 1 || f.head.isNull()) return;
  // The head record is an anchor without text of its own here; the first text line is the one
  // after it.
  FarPtr first = ed::Far<LineRecord>(f.head).next;
  // The length word also carries the fragment bit, which must be masked off or the count would be
  // far too large.
  uint16_t n = uint16_t(ed::Far<LineRecord>(first).length & ~kFragmentBit);
  n = std::min(n, kLiteralQueueSize);
  QueueLiteralText(ed::mem().at(LineTextOf(first).linear(), n), n);
}

void TypeFileName() {
  const char* name = ed::CurrentFile().name;
  QueueLiteralText(reinterpret_cast<const uint8_t*>(name), uint16_t(strnlen(name, kMaxFileName + 1)));
}

}  // namespace

int16_t PromptLine(const char* prompt, char* buffer, char* savedAnswer, uint16_t size, bool digitsOnly) {
  ConfigArea& c = ed::Cfg();
  const ScreenState& s = ed::Screen();
  if (size == 0) return -1;
  // The default answer, cut to the field.
  if (savedAnswer != nullptr) std::memmove(buffer, savedAnswer, size);
  int max = size - 1;
  buffer[max] = 0;
  SetCursorShape(1);
  uint8_t kept = Attribute();
  SetAttribute(uint8_t(c.PromptColour));
  int length = int(std::strlen(buffer));
  int cursor = length;
  int promptLength = int(std::strlen(prompt));
  // The box: the prompt on its first inner row, the field on the second.
  int top = PromptBoxTop(2);
  int right = std::min(std::max(promptLength, max) + 3, int(s.columns));
  bool boxed = OpenBox(1, int16_t(top), int16_t(right), int16_t(top + 3), 0, nullptr) != 0;
  int16_t promptColumn = 1, promptRow = 1, fieldColumn = 1, fieldRow = 2;
  if (boxed) {
    max = std::min(max, int(s.width));
  } else {
    // No box: the status line, the field right behind the prompt.
    RequestRepaint(Repaint::Status);
    ui::StatusPlace at = ui::StatusLinePlace();
    promptColumn = at.column;
    promptRow = fieldRow = at.row;
    fieldColumn = int16_t(at.column + promptLength);
    if (max + promptLength > int(s.width)) max = std::max(int(s.width) - promptLength, 0);
  }
  GotoXY(promptColumn, promptRow);
  WriteField(reinterpret_cast<const uint8_t*>(prompt), int16_t(promptLength),
             int16_t(s.width - promptColumn + 1));
  int16_t fieldWidth = int16_t(std::max(int(s.width) - fieldColumn + 1, 0));
  if (length > 0) SetAttribute(uint8_t(c.BlockColour));
  int keys = 0;
  int16_t result;
  for (;;) {
    length = std::min(length, max);
    cursor = std::clamp(cursor, 0, length);
    if (keys > 0) SetAttribute(uint8_t(c.PromptColour));
    GotoXY(fieldColumn, fieldRow);
    WriteField(reinterpret_cast<const uint8_t*>(buffer), int16_t(length), fieldWidth);
    PlaceCursor(int16_t(fieldColumn + cursor), fieldRow);
    uint16_t command = ReadCommand(kPromptMode);
    bool counts = true;
    switch (command) {
      case cmd::BegLine: cursor = 0; break;
      case cmd::CursorLeft: --cursor; break;
      case cmd::CursorRight: ++cursor; break;
      case cmd::EndLine: cursor = length; break;
      case cmd::Backspace:
      case cmd::DelCh:
        if (command == cmd::Backspace) {
          if (cursor == 0) break;
          --cursor;
        }
        if (cursor < length) {
          std::memmove(buffer + cursor, buffer + cursor + 1, size_t(length - cursor - 1));
          --length;
        }
        break;
      case cmd::DelLine: length = 0; break;
      case cmd::DelToEol: length = cursor; break;
      case cmd::TypeChar: {
        // The first key that is a character replaces the default answer.
        if (keys == 0) cursor = length = 0;
        uint8_t ch = uint8_t(ed::Keys().current.keyWord);
        if (digitsOnly && (ch < '0' || ch > '9')) break;
        bool insert = c.InsertMode != 0;
        bool atEnd = cursor >= length;
        if (insert && cursor < length) {
          std::memmove(buffer + cursor + 1, buffer + cursor, size_t(length - cursor));
        }
        buffer[cursor] = char(ch);
        if (atEnd || insert) ++length;
        ++cursor;
        break;
      }
      case cmd::Return:
        buffer[length] = 0;
        if (savedAnswer != nullptr) std::memmove(savedAnswer, buffer, size_t(length) + 1);
        result = int16_t(length);
        goto done;
      case cmd::Escape:
        result = -1;
        goto done;
      case cmd::ToggleInsert:
        c.InsertMode ^= 1;
        SetCursorShape(1);
        RequestRepaint(Repaint::Status);
        break;
      case cmd::Paste: PasteScrapLine(); counts = false; break;
      case cmd::MacroPlay: PlayMacroOfKey(ed::Keys().current); counts = false; break;
      case cmd::MacroRecord: EndMacroRecording(); counts = false; break;
      case cmd::InsertFilename: TypeFileName(); counts = false; break;
      case cmd::MacroPause: PauseMacro(); counts = false; break;
      default: counts = false; break;
    }
    if (counts) ++keys;
  }
done:
  SetAttribute(kept);
  if (boxed) CloseBox();
  return result;
}

// Gives -1 for Escape and for an empty answer alike. A negative shown starts with an empty field.
// The ten-byte buffer limits the answer to nine digits, so 999999999 is the largest value atoi
// gets.
int PromptNumber(const char* prompt, uint16_t size, int shown) {
  char answer[10] = {};
  if (size == 0) return -1;
  size = std::min<uint16_t>(size, sizeof answer);
  // The default answer, none when it does not fit the field.
  if (shown >= 0 && std::to_chars(answer, answer + size - 1, shown).ec != std::errc()) {
    std::memset(answer, 0, sizeof answer);
  }
  if (PromptLine(prompt, answer, nullptr, size, true) <= 0) return -1;
  return std::atoi(answer);
}
