#pragma once
// The pull-down menus: a bar of nine titles, each with its list of commands.
#include <cstdint>

#include "editor/base/command_call.h"
#include "editor/ui/messages.h"

inline constexpr int kMenuCount = 9;
inline constexpr int kMenuTextBytes = 640;    // the items of every menu, length-prefixed
inline constexpr int kMenuHotLetterBytes = 12;  // per menu, zero-terminated

struct MenuState {
  uint8_t ready;    // the lists are set up; their selections are kept from then on
  uint8_t current;  // 1-based: the menu chosen last
  ChoiceList lists[kMenuCount];
  uint8_t items[kMenuTextBytes];
  char hotLetters[kMenuCount][kMenuHotLetterBytes];
};

namespace ed {
MenuState& Menus();  // in the data segment
}  // namespace ed

// Commands. MainMenu reissues the chosen command (the key reader returns it next, so the loop
// runs, repeats and records it like one read) and returns its number, or 128 when nothing was
// chosen.
uint16_t MainMenu(const CommandCall&);
uint16_t Escape(const CommandCall&);  // MainMenu when the EscapeMenus option is on
