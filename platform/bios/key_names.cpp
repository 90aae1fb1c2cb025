#include "platform/bios/key_names.h"

#include "platform/pc_facts.h"
#include "platform/bios/keyboard_table.h"

namespace bios {
namespace {

bool takePrefix(std::string_view& rest, std::string_view prefix) {
  // A prefix with nothing behind it is not taken: "Ctrl-" stays whole and then names no key.
  if (rest.size() <= prefix.size() || !iequals(rest.substr(0, prefix.size()), prefix)) return false;
  rest.remove_prefix(prefix.size());
  return true;
}

}  // namespace

std::optional<KeyEvent> keyByName(std::string_view name) {
  uint16_t shifts = 0;
  for (;;) {
    if (takePrefix(name, "ctrl-")) {
      shifts |= bda::kCtrl | bda::kLeftCtrlHeld;
    } else if (takePrefix(name, "alt-")) {
      shifts |= bda::kAlt | bda::kLeftAltHeld;
    } else if (takePrefix(name, "shift-")) {
      shifts |= bda::kLeftShift;
    } else {
      break;
    }
  }
  const KeyDef* key = keyNamed(name);
  bool shifted = false;
  // "A" or "!" is not a key's own name; keyTyping finds the key and reports that it needs Shift.
  if (!key && name.size() == 1) key = keyTyping(name[0], shifted);
  if (!key) return std::nullopt;
  // With Ctrl or Alt a character names its key: Ctrl-A is Ctrl with the A key, Ctrl-@ Ctrl
  // with the 2 key.
  if (shifted && !(shifts & (bda::kCtrl | bda::kAlt))) shifts |= bda::kLeftShift;
  return pressOf(*key, shifts);
}

std::vector<KeyEvent> keysFromScript(std::string_view script) {
  std::vector<KeyEvent> out;
  size_t i = 0;
  while (i < script.size()) {
    char c = script[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '<') {
      // A name has at least one character, so "<>>" names the > key.
      size_t close = script.find('>', i + 2);
      // An error drops the keys gathered so far, so a script yields all its keys or none.
      if (close == std::string_view::npos) return {};
      auto key = keyByName(script.substr(i + 1, close - i - 1));
      if (!key) return {};
      out.push_back(*key);
      i = close + 1;
      continue;
    }
    if (uint8_t(c) >= 0x80) {
      out.push_back(KeyEvent{0, uint8_t(c), 0, false});
    } else {
      auto key = keyByName(script.substr(i, 1));
      if (!key) return {};
      out.push_back(*key);
    }
    ++i;
  }
  return out;
}

}  // namespace bios
