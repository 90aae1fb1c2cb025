#include "editor/ui/menus.h"

#include <array>
#include <cstring>
#include <string_view>

#include "editor/ui/ui_parts.h"
#include "editor/base/commands.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/ui/key_reader.h"
#include "editor/display/video.h"

namespace {

struct MenuItem {
  std::string_view text;
  uint8_t command;
};

struct Menu {
  std::string_view title;
  uint16_t titleColumn;  // in the bar's row
  uint16_t left, width;  // of the pull-down
  const char* hotLetters;
  int first, count;      // its items in kItems
};

constexpr MenuItem kItems[] = {
    // File
    {"Load", cmd::EditFile}, {"File", cmd::SaveAndQuit}, {"Save", cmd::SaveFile},
    {"Quitfile", cmd::QuitFile}, {"Next", cmd::NextFile}, {"Prev", cmd::PrevFile},
    {"Read", cmd::ReadBlock}, {"Changename", cmd::ChangeFilename},
    {"Writeblock", cmd::WriteBlock}, {"Globalfile", cmd::GlobalSaveAndQuit},
    {"Dos", cmd::ExecuteCommand},
    // Window
    {"Close", cmd::CloseWindow}, {"Split", cmd::SplitWindow}, {"Next", cmd::NextWindow},
    {"One", cmd::OneWindow}, {"Prev", cmd::PrevWindow}, {"Zoom", cmd::ZoomWindow},
    {"Resize", cmd::ResizeWindowMenu},
    // Block
    {"mark Line", cmd::MarkLine}, {"mark Character", cmd::MarkStream},
    {"mark Kolumn", cmd::MarkColumn}, {"cOpy", cmd::Copy}, {"cUt", cmd::Cut},
    {"Paste", cmd::Paste}, {"pAsteover", cmd::PasteOver}, {"Delete", cmd::DeleteBlock},
    {"uNmark", cmd::UnmarkBlock},
    // Search
    {"Find", cmd::Find}, {"Replace", cmd::Replace}, {"Again", cmd::RepeatFind},
    // Print
    {"print All", cmd::PrintAll}, {"print Block", cmd::PrintBlock},
    {"send Formfeed", cmd::SendFormfeed}, {"set print Left margin", cmd::SetPrintLeftMargin},
    {"set print Page length", cmd::SetPrintPageLength},
    {"set print Top margin", cmd::SetPrintTopMargin},
    {"set print bOttom margin", cmd::SetPrintBottomMargin},
    // Macro
    {"Macro record", cmd::MacroRecord}, {"Read macro", cmd::MacroRead},
    {"Write macro", cmd::MacroWrite},
    // Editing
    {"Addline", cmd::AddLine}, {"Deleteline", cmd::DelLine}, {"Insertline", cmd::InsertLine},
    {"Joinline", cmd::JoinLine}, {"Splitline", cmd::SplitLine},
    // Other
    {"set Autoindent off", cmd::ToggleIndent}, {"set Insert off", cmd::ToggleInsert},
    {"set Wordwrap off", cmd::ToggleWordwrap}, {"set Ptabwidth", cmd::SetPtabWidth},
    {"set Ctabwidth", cmd::SetCtabWidth}, {"set Right margin", cmd::SetRightMargin},
    {"set Backups off", cmd::ToggleBackups}, {"set Enter matching off", cmd::ToggleEnterMatching},
    // Quit
    {"Goback", cmd::GoBack}, {"Quit all files", cmd::GlobalQuit},
    {"Exit all files", cmd::GlobalExit}, {"Purge from memory", cmd::PurgeFromMemory},
};

constexpr Menu kMenus[kMenuCount] = {
    {"File", 2, 2, 10, "LFSQNPRCWGD", 0, 11},   {"Window", 9, 9, 6, "CSNOPZR", 11, 7},
    {"Block", 18, 18, 14, "LCKOUPADN", 18, 9},  {"Search", 26, 26, 7, "FRA", 27, 3},
    {"Print", 35, 35, 23, "ABFLPTO", 30, 7},    {"Macro", 43, 43, 12, "MRW", 37, 3},
    {"Editing", 51, 51, 10, "ADIJS", 40, 5},    {"Other", 61, 61, 22, "AIWPCRBE", 45, 8},
    {"Quit", 69, 69, 18, "GQEP", 53, 4},
};
constexpr char kMenuHotLetters[] = "FWBSPMEOQ";

constexpr bool MenusTileItems() {
  int next = 0;
  for (const Menu& m : kMenus) {
    if (m.first != next || std::string_view(m.hotLetters).size() != size_t(m.count)) return false;
    next += m.count;
  }
  return next == int(std::size(kItems));
}
static_assert(MenusTileItems());
static_assert(std::size(kItems) == 57);

constexpr size_t ItemBytes() {
  size_t n = 0;
  for (const MenuItem& i : kItems) n += 1 + i.text.size();
  return n;
}
static_assert(ItemBytes() <= kMenuTextBytes);

// The Other menu's items that end in "off" and the options they show.
constexpr int kOtherMenu = 7;
struct ToggleItem {
  int item;  // 1-based in the Other menu
  uint8_t ConfigArea::*option;
};
constexpr ToggleItem kToggleItems[] = {
    {1, &ConfigArea::AutoIndent},  {2, &ConfigArea::InsertMode},
    {3, &ConfigArea::WordWrap},    {7, &ConfigArea::MakeBackups},
    {8, &ConfigArea::EnterMatching},
};

// Where each item's length byte lies in the menus' text.
constexpr std::array<uint16_t, std::size(kItems)> ItemOffsets() {
  std::array<uint16_t, std::size(kItems)> at{};
  size_t n = 0;
  for (size_t i = 0; i < std::size(kItems); ++i) {
    at[i] = uint16_t(n);
    n += 1 + kItems[i].text.size();
  }
  return at;
}
constexpr auto kItemOffsets = ItemOffsets();

MenuState& M() { return ed::Menus(); }

// The texts, hot letters and boxes of the nine lists; the selections only on the first use.
void SetUpMenus() {
  MenuState& s = M();
  for (size_t i = 0; i < std::size(kItems); ++i) {
    uint8_t* at = s.items + kItemOffsets[i];
    at[0] = uint8_t(kItems[i].text.size());
    std::memcpy(at + 1, kItems[i].text.data(), kItems[i].text.size());
  }
  for (int m = 0; m < kMenuCount; ++m) {
    const Menu& menu = kMenus[m];
    std::strcpy(s.hotLetters[m], menu.hotLetters);
    ChoiceList& list = s.lists[m];
    list.title = 0;
    list.left = menu.left;
    list.top = 4;
    list.width = menu.width;
    list.items = ed::Near(s.items + kItemOffsets[size_t(menu.first)]);
    list.count = uint16_t(menu.count);
    list.itemLength = 0;
    list.hotLetters = ed::Near(s.hotLetters[m]).off;
    list.wrap = 1;
    if (!s.ready) {
      list.selection = 1;
      list.lastCommand = cmd::NoCommand;
    }
  }
  if (!s.ready) s.current = 1;
  s.ready = 1;
}

// "off" while the option is on (choosing the item turns it off), "on " while it is off.
void RewriteToggleTexts() {
  const ConfigArea& c = ed::Cfg();
  const int first = kMenus[kOtherMenu].first;
  for (const ToggleItem& t : kToggleItems) {
    const size_t i = size_t(first + t.item - 1);
    uint8_t* end = M().items + kItemOffsets[i] + kItems[i].text.size();  // its last byte
    const bool on = c.*t.option != 0;
    end[0] = on ? 'f' : ' ';
    end[-1] = on ? 'f' : 'n';
  }
}

int Wrapped(int menu) { return menu > kMenuCount ? 1 : menu < 1 ? kMenuCount : menu; }

void PaintTitle(int menu, uint8_t attribute) {
  GotoXY(int16_t(kMenus[menu - 1].titleColumn), 1);
  PaintAttribute(attribute, int16_t(kMenus[menu - 1].title.size()));
}

void DrawBar(int current) {
  const ConfigArea& c = ed::Cfg();
  GotoXY(1, 1);
  SetAttribute(uint8_t(c.ListColour));
  WriteChar(' ');
  for (int m = 1; m <= kMenuCount; ++m) {
    const std::string_view title = kMenus[m - 1].title;
    SetAttribute(uint8_t(m == current ? c.ListSelectColour : c.ListColour));
    WriteField(reinterpret_cast<const uint8_t*>(title.data()), int16_t(title.size()),
               int16_t(title.size()));
    SetAttribute(uint8_t(c.ListColour));
    WriteRepeat(' ', 3);
  }
  ClearToEndOfRow();
}

// The bar's current title moves to another menu.
void MoveTo(int& current, int menu) {
  const ConfigArea& c = ed::Cfg();
  menu = Wrapped(menu);
  if (menu != current) {
    PaintTitle(current, uint8_t(c.ListColour));
    PaintTitle(menu, uint8_t(c.ListSelectColour));
    current = menu;
  }
  PlaceCursor(int16_t(kMenus[current - 1].titleColumn), 1);
}

int MenuOfHotLetter(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') ch = uint8_t(ch - 0x20);
  for (int m = 0; m < kMenuCount; ++m)
    if (uint8_t(kMenuHotLetters[m]) == ch) return m + 1;
  return 0;
}

// The bar and its pull-downs until a choice or Escape: MainMenu's work, and Escape's when the
// option says so.
uint16_t RunMenus() {
  MacroState& macro = ed::Keys().macro;
  const uint8_t kept = Attribute();
  // The bar's box spans the screen and saves what it covers; without room for it there is
  // no menu.
  if (!OpenBox(1, 2, int16_t(ed::Screen().columns), 4, 0, nullptr)) {
    ReportOutOfMemory();
    return cmd::NoCommand;
  }
  // Only the chosen command is recorded, not this one and the keys of the menu.
  const uint8_t recording = macro.recording;
  if (recording && !macro.paused && !macro.playing && !macro.justEnded && macro.scrapLength > 0)
    --macro.scrapLength;
  macro.recording = 0;
  // The bar with the menu chosen last time, the cursor on its title.
  SetUpMenus();
  MenuState& s = M();
  int current = s.current;
  SetCursorShape(0);
  DrawBar(current);
  PlaceCursor(int16_t(kMenus[current - 1].titleColumn), 1);
  // On the bar, keys move between titles or open one; in an open pull-down, CursorLeft and
  // CursorRight open the neighbour, Escape goes back to the bar, a choice ends the menu.
  bool open = false;
  uint16_t chosen = cmd::NoCommand;
  for (;;) {
    RewriteToggleTexts();
    if (!open) {
      const uint16_t command = ReadCommand(kBoxMode);
      bool leave = false;
      int next = current;
      switch (command) {
        case cmd::BegFile: case cmd::BegLine: case cmd::BegScreen: case cmd::PageUp:
          next = 1;
          break;
        case cmd::CursorDown: case cmd::CursorUp: case cmd::Return: open = true; break;
        case cmd::CursorLeft: next = current - 1; break;
        case cmd::CursorRight: next = current + 1; break;
        case cmd::EndFile: case cmd::EndLine: case cmd::EndScreen: case cmd::PageDown:
          next = kMenuCount;
          break;
        case cmd::TypeChar: {
          const uint8_t ch = uint8_t(ed::Keys().current.keyWord);
          if (ch == ' ') {
            next = current + 1;
          } else if (int m = MenuOfHotLetter(ch); m != 0) {
            next = m;
            open = true;
          }
          break;
        }
        case cmd::Escape: case cmd::MainMenu: leave = true; break;
        default: break;
      }
      if (leave) break;
      MoveTo(current, next);
    }
    if (!open) continue;
    ChoiceList& list = s.lists[current - 1];
    // A pull-down that cannot open reports it; the Escape that closes the report closes it.
    list.lastCommand = cmd::Escape;
    // A pull-down hangs from the bar but stays inside the screen, not inside the bar's frame.
    const uint16_t item = ChooseFromList(list, int16_t(ed::Screen().columns));
    if (item != 0) {
      chosen = kItems[kMenus[current - 1].first + item - 1].command;
      break;
    }
    if (list.lastCommand == cmd::CursorRight) {
      MoveTo(current, current + 1);
    } else if (list.lastCommand == cmd::CursorLeft) {
      MoveTo(current, current - 1);
    } else {
      // The report of a pull-down without room may have been written over the bar.
      open = false;
      DrawBar(current);
    }
  }
  // The screen, colour and cursor as before; the choice goes to the loop as a reissued
  // command, so it is repeated and recorded like one typed.
  CloseBox();
  SetAttribute(kept);
  s.current = uint8_t(current);
  SetCursorShape(1);
  if (chosen != cmd::NoCommand) {
    KeyRecord choice = ed::Keys().current;
    choice.command = chosen;
    Reissue(choice);
  }
  macro.recording = recording;
  return chosen;
}

}  // namespace

uint16_t MainMenu(const CommandCall&) { return RunMenus(); }

uint16_t Escape(const CommandCall&) { return ed::Cfg().EscapeMenus ? RunMenus() : 1; }

namespace ed {
MenuState& Menus() { return seg::Ui().menus; }
}  // namespace ed
