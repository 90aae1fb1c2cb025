#pragma once
// The hotkey that types the copy file, PELMA.CPY, into the program in the foreground of the
// resident shell: PT_TYPING_HOTKEY, a key name as for the keys of a script ("Alt-Shift-Q",
// the default; "Ctrl-Alt-T"), or "none". It is the host's setting: the configuration area's
// layout has no field for a second hotkey.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ed {

struct TypingHotkey {
  uint8_t scan;
  uint8_t shift;  // BIOS shift bits 0-3, as the kernel compares them
};

// The setting, read through lookup (getenv by default). False, with a message naming the
// variable, when the value is no key with Alt or Ctrl; out is then unchanged. An empty out: none.
bool ReadTypingHotkey(std::optional<TypingHotkey>& out, std::string& error,
                      const std::function<const char*(const char*)>& lookup = nullptr);

}  // namespace ed
