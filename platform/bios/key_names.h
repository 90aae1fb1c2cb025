#pragma once
// Keys by name, as a US PC keyboard and its BIOS produce them (the keyboard table).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace bios {

// "a", "A", "Enter", "Esc", "Tab", "Backspace", "Space", "F1".."F12", "Up", "Down", "Left",
// "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del" (the grey keys), "KpUp" .. "KpDel" and
// "Kp5" (the numeric keypad without NumLock), "Num0" .. "Num9" and "NumDot" (with NumLock),
// "Grey+", "Grey-", "Grey*", "Grey/", "GreyEnter", "Break", the shift keys "Shift", "RShift",
// "Ctrl", "Alt", "CapsLock", "NumLock", and any of them behind the
// prefixes "Ctrl-", "Alt-", "Shift-" ("Ctrl-K", "Alt-=", "Ctrl-Alt-X", "Shift-F1").
// Names of one character are case-sensitive, the others are not. Combinations the BIOS
// ignores (Ctrl-1) have no event.
std::optional<KeyEvent> keyByName(std::string_view name);

// "<Ctrl-K> b hello <Enter>": a <Name> is one key, a bare word types its characters, blanks
// between tokens only separate. Bytes 80h..FFh are typed as Alt+keypad characters (scan 0).
// Empty when the script names a key that does not exist or a < is not closed.
std::vector<KeyEvent> keysFromScript(std::string_view script);

}  // namespace bios
