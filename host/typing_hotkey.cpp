/*
 * Turns one environment setting into the scan code and shift bits of a hotkey, or into no hotkey.
 */
#include "host/typing_hotkey.h"

#include <cstdlib>
#include <string_view>

#include "platform/bios/key_names.h"
#include "platform/pc_facts.h"

namespace ed {

namespace {

constexpr char kVariable[] = "PT_TYPING_HOTKEY";
constexpr char kDefault[] = "Alt-Shift-Q";

}  // namespace

bool ReadTypingHotkey(std::optional<TypingHotkey>& out, std::string& error,
                      const std::function<const char*(const char*)>& lookup) {
  const char* set = lookup ? lookup(kVariable) : std::getenv(kVariable);
  // Unset and empty both mean the default; only the exact word none turns the hotkey off.
  std::string_view name = set && *set ? set : kDefault;
  if (name == "none") {
    out.reset();
    return true;
  }
  std::optional<KeyEvent> key = bios::keyByName(name);
  uint8_t shift = key ? uint8_t(key->shifts & bios::bda::kShiftKeys) : 0;
  // Shift alone does not count: a name giving only Shift bits fails here, while Alt-Shift-Q passes
  // by its Alt bit.
  if (!key || !(shift & (bios::bda::kAlt | bios::bda::kCtrl))) {
    error = std::string(kVariable) + ": '" + std::string(name) +
            "' is not a key with Alt or Ctrl, such as Alt-Shift-Q, or none";
    return false;
  }
  out = TypingHotkey{uint8_t(key->scan & 0x7F), shift};
  return true;
}

}  // namespace ed
