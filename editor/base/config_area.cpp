#include "editor/base/config_area.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "editor/base/base_parts.h"
#include "editor/base/commands.h"
#include "editor/base/help_text.h"
#include "editor/base/key_codes.h"

namespace {

using namespace cmd;
using key::Alt;
using key::AltF;
using key::Ctrl;
using key::CtrlF;
using key::F;
using key::ShiftF;

// ---- One-key table: the single default keys of every command ----

struct KeyCommand {
  uint16_t key;
  uint8_t command;
};

constexpr KeyCommand kOneKeyDefaults[] = {
    {key::kCtrlPgUp, BegFile},
    {key::kHome, BegLine},
    {key::kCtrlHome, BegScreen},
    {key::kDown, CursorDown}, {Ctrl('X'), CursorDown},
    {key::kLeft, CursorLeft}, {Ctrl('S'), CursorLeft},
    {key::kRight, CursorRight}, {Ctrl('D'), CursorRight},
    {key::kUp, CursorUp}, {Ctrl('E'), CursorUp},
    {key::kCtrlPgDn, EndFile},
    {key::kEnd, EndLine},
    {key::kCtrlEnd, EndScreen},
    {Ctrl('J'), GotoLine},
    {key::kCtrlDown, RollDown},
    {key::kCtrlUp, RollUp},
    {ShiftF(5), MakeCenter},
    {F(5), MakeTop},
    {key::kPgDn, PageDown}, {Ctrl('C'), PageDown},
    {key::kPgUp, PageUp}, {Ctrl('R'), PageUp},
    {AltF(5), ScreenLeft},
    {AltF(6), ScreenRight},
    {Ctrl('Z'), ScrollDown},
    {Ctrl('W'), ScrollUp},
    {key::kCtrlLeft, WordLeft}, {Ctrl('A'), WordLeft},
    {key::kCtrlRight, WordRight}, {Ctrl('F'), WordRight},
    {F(2), AddLine},
    {Ctrl('H'), Backspace}, {key::kBackspace, Backspace},
    {key::kDel, DelCh}, {Ctrl('G'), DelCh},
    {Alt('D'), DelLine}, {Ctrl('Y'), DelLine},
    {key::kCtrlBackspace, DelLtWord},
    {Ctrl('T'), DelRtWord},
    {F(6), DelToEol},
    {F(4), DupLine},
    {key::kCtrlUnderscore, CopyCharAbove},
    {AltF(2), InsertLine},
    {Alt('J'), JoinLine},
    {Ctrl('P'), Literal},
    {key::kEnter, Return}, {key::kKeypadEnter, Return},
    {Alt('S'), SplitLine}, {Ctrl('N'), SplitLine},
    {Ctrl('U'), UnKill},
    {key::kGreyPlus, Copy},
    {Alt('C'), CopyBlock},
    {key::kGreyMinus, Cut},
    {Alt('G'), DeleteBlock},
    {Alt('A'), MarkCharacter},
    {F(7), MarkBlockBegin},
    {F(8), MarkBlockEnd},
    {Alt('L'), MarkLine},
    {Alt('M'), MoveBlock},
    {key::kGreyStar, Paste},
    {ShiftF(7), ShiftBlockLeft},
    {ShiftF(8), ShiftBlockRight},
    {Alt('U'), UnmarkBlock},
    {Alt('O'), ChangeFilename},
    {Alt('E'), EditFile},
    {Alt('X'), GlobalExit},
    {F(3), GlobalQuit},
    {Alt('Y'), GlobalSave},
    {Alt('N'), NextFile},
    {Alt('R'), ReadBlock},
    {Alt('W'), WriteBlock},
    {Alt('Q'), MacroPlay}, {Alt('P'), MacroPlay}, {Alt('F'), MacroPlay},
    {Alt('='), MacroPlay}, {key::kCtrlRightBracket, MacroPlay},
    {Ctrl('M'), MacroRecord},
    {key::kShiftTab, TabLeft},
    {Ctrl('I'), Tab}, {key::kTab, Tab},
    {Alt('I'), ToggleTabsOut},
    {Alt('V'), ToggleTabsExpand},
    {Ctrl('L'), RepeatFind},
    {key::kIns, ToggleInsert}, {Ctrl('V'), ToggleInsert},
    {AltF(9), ExecuteCommand},
    {ShiftF(1), ToggleBoxDraw},
    {AltF(1), ToggleBoxType},
    {key::kEsc, Escape},
    {AltF(3), MatchPairs},
    {Alt('H'), Help}, {F(1), Help},
    {F(9), DosShell},
    {Alt('B'), WrapPara},
    {Ctrl('B'), PrefixKey}, {Ctrl('K'), PrefixKey}, {Ctrl('O'), PrefixKey}, {Ctrl('Q'), PrefixKey},
    {AltF(10), ShowUserScreen},
    {key::kCtrlEnter, MacroPlayScrap}, {key::kCtrlKeypadEnter, MacroPlayScrap},
    {CtrlF(1), ToggleLineMode},
    {Alt('K'), MarkColumn},
    {Alt('Z'), OverlayBlock},
    {key::kCtrlPrtSc, PasteOver},
    {Alt('1'), Upper},
    {Alt('2'), Lower},
    {Alt('3'), Flip},
    {ShiftF(3), Sort},
    {CtrlF(10), PasteUserScreen},
};

// ---- Two-key table: prefix, second key (a letter), command ----

struct Sequence {
  char prefix;
  char second;
  uint8_t command;
};

// The prefixes in the order of their entries.
constexpr char kPrefixes[] = {'B', 'K', 'O', 'Q'};

constexpr Sequence kTwoKeyDefaults[] = {
    {'B', 'A', AppendBuffer}, {'B', 'L', GetBuffer}, {'B', 'S', StoreBuffer},

    {'K', 'B', MarkBlockBegin}, {'K', 'C', CopyBlock}, {'K', 'D', Exit},
    {'K', 'E', EditFile}, {'K', 'F', ChangeFilename}, {'K', 'H', UnmarkBlock},
    {'K', 'K', MarkBlockEnd}, {'K', 'L', FillBlock}, {'K', 'N', NextFile},
    {'K', 'P', PrevFile}, {'K', 'Q', QuitFile}, {'K', 'R', ReadBlock},
    {'K', 'S', SaveFile}, {'K', 'T', MarkWord}, {'K', 'V', MoveBlock},
    {'K', 'W', WriteBlock}, {'K', 'X', SaveAndQuit}, {'K', 'Y', DeleteBlock},
    {'K', 'Z', EraseDiskFile},

    {'O', 'C', CloseWindow}, {'O', 'G', ResizeWindow}, {'O', 'H', SplitWindow},
    {'O', 'L', SetPrintLeftMargin}, {'O', 'N', NextWindow}, {'O', 'O', OneWindow},
    {'O', 'P', PrevWindow}, {'O', 'R', SetRightMargin}, {'O', 'S', ResizeWindowAlt},
    {'O', 'T', CenterLine}, {'O', 'W', ToggleWordwrap}, {'O', 'Z', ZoomWindow},

    {'Q', 'A', Replace}, {'Q', 'B', GotoBlockBeg}, {'Q', 'C', EndFile},
    {'Q', 'D', EndLine}, {'Q', 'E', BegScreen}, {'Q', 'F', Find},
    {'Q', 'I', ToggleIndent}, {'Q', 'K', GotoBlockEnd}, {'Q', 'L', UndoCursorline},
    {'Q', 'P', PrevPosition}, {'Q', 'Q', RepeatCmd}, {'Q', 'R', BegFile},
    {'Q', 'S', BegLine}, {'Q', 'T', ToggleSmartTabs}, {'Q', 'X', EndScreen},
    {'Q', 'Y', DelToEol},
};

// ---- Macro table: keys that play their own macro ----

struct DefaultMacro {
  uint16_t key;
  uint8_t length;
  uint8_t bytes[8];

  template <class... B>
  constexpr DefaultMacro(uint16_t k, B... b) : key(k), length(sizeof...(b)), bytes{uint8_t(b)...} {}
};

constexpr DefaultMacro kDefaultMacros[] = {
    // Edit the file whose name is under the cursor.
    {key::kCtrlRightBracket, SetFilenameWordChars, MarkWord, Copy, SetNormalWordChars, EditFile,
     Paste, Return},
    // Open the File, Print and Quit menus.
    {Alt('F'), MainMenu, TypeChar, 'f'},
    {Alt('P'), MainMenu, TypeChar, 'p'},
    {Alt('Q'), MainMenu, TypeChar, 'q'},
    // Find the word under the cursor.
    {Alt('='), MarkWord, Copy, Find, Paste, Return, Return},
};

// ---- Help screen ----

constexpr int kHelpRows = 25;
constexpr int kHelpWidth = 79;
constexpr int kBoxColumns[] = {2, 30, 58};
constexpr int kBoxWidth = 22;
constexpr int kNameColumns[] = {3, 31, 59};
constexpr int kKeyColumns[] = {18, 48, 74};

struct Heading {
  int row;
  int column;
  const char* text;
};

constexpr Heading kHeadings[] = {
    {1, 1, "<Esc> for Menus - Selected Pelma Commands By Function - Press Any Key to Return"},
    {2, 16, "# = <Shift>"},
    {2, 32, "@ = <Alt>"},
    {2, 46, "^ = <Ctrl>"},
    {4, 5, "Cursor Movement"},
    {4, 37, "Toggles"},
    {4, 60, "Block/Scrap Buffer"},
    {15, 11, "File"},
    {15, 38, "Editing"},
    {15, 66, "Other"},
};

// Boxes take three rows from their top row.
constexpr int kBoxRows[] = {3, 14};

struct EntryRow {
  int row;
  const char* entry[3][2];  // (name, key) per column
};

constexpr EntryRow kEntryRows[] = {
    {6, {{"GotoBlockBeg", "^QB"}, {"ToggleBoxDraw", "#F1"}, {"MarkLine", "@L"}}},
    {7, {{"GotoBlockEnd", "^QK"}, {"ToggleBoxType", "@F1"}, {"MarkColumn", "@K"}}},
    {8, {{"GotoLine", "^J"}, {"ToggleIndent", "^QI"}, {"MarkCharacter", "@A"}}},
    {9, {{"PrevPosition", "^QP"}, {"ToggleSmartTabs", "^QT"}, {"Cut", "grey -"}}},
    {10, {{"ScreenLeft", "@F5"}, {"ToggleTabsExpand", "@V"}, {"Copy", "grey +"}}},
    {11, {{"ScreenRight", "@F6"}, {"ToggleTabsOut", "@I"}, {"Paste", "grey *"}}},
    {12, {{"ScrollUp", "^W"}, {"ToggleWordwrap", "^OW"}, {"PasteOver", "^PrtSc"}}},
    {13, {{"ScrollDown", "^Z"}, {"43/50 line mode", "^F1"}, {"UnmarkBlock", "@U"}}},
    {17, {{"ChangeFilename", "@O"}, {"AddLine", "F2"}, {"CenterLine", "^OT"}}},
    {18, {{"EditFile", "@E"}, {"DelLine", "@D"}, {"Upper", "@1"}}},
    {19, {{"Exit", "^KD"}, {"DelToEol", "F6"}, {"Lower", "@2"}}},
    {20, {{"GlobalExit", "@X"}, {"DelRtWord", "^T"}, {"Flip", "@3"}}},
    {21, {{"GlobalSave", "@Y"}, {"DupLine", "F4"}, {"Dos Shell", "F9"}}},
    {22, {{"NextFile", "@N"}, {"JoinLine", "@J"}, {"Sort", "#F3"}}},
    {23, {{"ReadBlock", "@R"}, {"Literal", "^P"}, {"UndoCursorline", "^QL"}}},
    {24, {{"WriteBlock", "@W"}, {"SplitLine", "@S"}, {"WrapPara", "@B"}}},
    {25, {{"SaveFile", "^KS"}, {"UnKill", "^U"}, {"RepeatCmd", "^QQ"}}},
};

struct HelpScreen {
  char cells[kHelpRows][kHelpWidth];

  constexpr HelpScreen() : cells{} {
    for (auto& row : cells)
      for (auto& c : row) c = ' ';
  }
  // Returns the column behind the text.
  constexpr int put(int row, int column, std::string_view text) {
    for (char c : text) cells[row - 1][column++ - 1] = c;
    return column;
  }
  constexpr void box(int row, int column) {
    char top[kBoxWidth], middle[kBoxWidth], bottom[kBoxWidth];
    for (int i = 0; i < kBoxWidth; ++i) {
      top[i] = bottom[i] = '\xC4';
      middle[i] = ' ';
    }
    top[0] = '\xDA', top[kBoxWidth - 1] = '\xBF';
    middle[0] = middle[kBoxWidth - 1] = '\xB3';
    bottom[0] = '\xC0', bottom[kBoxWidth - 1] = '\xD9';
    put(row, column, {top, kBoxWidth});
    put(row + 1, column, {middle, kBoxWidth});
    put(row + 2, column, {bottom, kBoxWidth});
  }
  // The row without its trailing blanks.
  constexpr std::string_view line(int row) const {
    size_t n = kHelpWidth;
    while (n > 0 && cells[row - 1][n - 1] == ' ') --n;
    return {cells[row - 1], n};
  }
};

consteval HelpScreen DefaultHelpScreen() {
  HelpScreen s;
  for (int row : kBoxRows)
    for (int column : kBoxColumns) s.box(row, column);
  for (const Heading& h : kHeadings) s.put(h.row, h.column, h.text);
  for (const EntryRow& r : kEntryRows) {
    for (int i = 0; i < 3; ++i) {
      const int behindName = s.put(r.row, kNameColumns[i], r.entry[i][0]);
      // A name longer than its field pushes the key one blank behind it.
      s.put(r.row, std::max(kKeyColumns[i], behindName + 1), r.entry[i][1]);
    }
  }
  return s;
}

// ---- The area ----

template <size_t N>
constexpr void SetText(char (&field)[N], std::string_view text) {
  for (size_t i = 0; i < N; ++i) field[i] = i < text.size() ? text[i] : 0;
}

constexpr void PutWord(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

consteval ConfigArea DefaultConfigArea() {
  ConfigArea a{};
  SetText(a.Signature, "Pelma TSR v1.1  Feb 1990");
  SetText(a.Notice, "Copyright (C) 1990 Pelma Software. All rights reserved.");

  a.BlockColour = 0x70;
  a.ErrorColour = 0x70;
  a.TextColour = 0x07;
  a.StatusColour = 0x70;
  a.CursorLineColour = 0x0F;
  a.reserved1 = 0x0F;
  a.PromptColour = 0x0F;
  a.FrameColour = 0x0F;
  a.FoundColour = 0x09;
  a.ListColour = 0x0F;
  a.ListSelectColour = 0x70;
  a.EofColour = 0x0F;
  a.HelpColour = 0x70;
  a.PhysicalTabWidth = 8;
  a.CursorTabWidth = 8;
  a.reserved3 = 25;
  a.RightMargin = 72;
  a.MaxKillLines = 30;
  a.HeapLimit = 0x3F40;
  a.PrintLeftMargin = 0;
  a.PrintPageLength = 55;
  a.ScrollStep = 1;
  a.AltKeypadScanCode = 0;
  a.StatusLinePosition = 0;
  a.SnowCheck = 1;
  a.StripTrailingBlanks = 1;
  a.reserved5 = 1;
  a.ScreenFrame = 0;
  a.AllowShowUserScreen = 1;
  a.MakeBackups = 1;
  a.WordWrap = 0;
  a.InsertMode = 1;
  a.AutoIndent = 1;
  a.LoadAllMatchesCmdLine = 1;
  a.LoadAllMatchesPrompt = 0;
  a.EnterMatching = 0;
  a.CMode = 1;
  a.AskFileOnSplit = 0;
  a.CloseWindowsOnQuit = 1;
  a.ShowEofMarker = 1;
  a.SplitBeforeLinePaste = 0;
  a.ReturnDoesNotSplit = 0;
  a.QuitToPrompt = 1;
  a.DelChJoins = 1;
  a.DetectEgaVga = 1;
  a.FormFeedAfterPrint = 1;
  a.EscapeMenus = 1;
  a.TabsExpand = 1;
  a.CursorShapeControl = 1;
  a.EnhancedKeyboard = 0;
  a.CopyLineWithoutBlock = 0;
  a.SmartTabs = 0;
  a.TabsOut = 0;

  constexpr std::string_view kPairs = "([\"{)]\"}";
  for (size_t i = 0; i < kPairs.size(); ++i) a.Pairs[i] = uint8_t(kPairs[i]);
  SetText(a.FindOptions, "I");
  SetText(a.ReplaceOptions, "");

  struct TabDefault {
    const char* extension;
    uint16_t physical, cursor;
  };
  constexpr TabDefault kTabs[] = {{".c", 4, 4},   {".pas", 2, 2}, {".inc", 2, 2},
                                  {".asm", 8, 8}, {".h", 8, 8},   {".doc", 8, 8}};
  for (size_t i = 0; i < 6; ++i) {
    SetText(a.DefaultExtensions[i], kTabs[i].extension);
    SetText(a.TabTable[i].Extension, kTabs[i].extension);
    a.TabTable[i].PhysicalTabWidth = kTabs[i].physical;
    a.TabTable[i].CursorTabWidth = kTabs[i].cursor;
  }

  for (auto& b : a.OneKeyTable) b = NoCommand;
  for (const KeyCommand& k : kOneKeyDefaults) a.OneKeyTable[k.key] = k.command;

  size_t p = 0;
  for (char prefix : kPrefixes) {
    std::array<Sequence, std::size(kTwoKeyDefaults)> seq{};
    size_t n = 0;
    for (const Sequence& s : kTwoKeyDefaults)
      if (s.prefix == prefix) seq[n++] = s;
    std::sort(seq.begin(), seq.begin() + n,
              [](const Sequence& x, const Sequence& y) { return x.second < y.second; });
    PutWord(&a.TwoKeyTable[p], Ctrl(prefix));
    a.TwoKeyTable[p + 2] = uint8_t(n);
    p += 3;
    for (size_t i = 0; i < n; ++i, p += 3) {
      PutWord(&a.TwoKeyTable[p], Ctrl(seq[i].second));
      a.TwoKeyTable[p + 2] = seq[i].command;
    }
  }
  PutWord(&a.TwoKeyTable[p], 0);  // the rest of the field stays 0

  for (auto& b : a.MacroTable) b = 0xFF;
  p = 0;
  for (const DefaultMacro& m : kDefaultMacros) {
    PutWord(&a.MacroTable[p], m.length);
    PutWord(&a.MacroTable[p + 2], m.key);
    p += 4;
    for (size_t i = 0; i < m.length; ++i) a.MacroTable[p++] = m.bytes[i];
  }
  PutWord(&a.MacroTable[p], 0xFFFF);

  const HelpScreen help = DefaultHelpScreen();
  p = 0;
  for (int row = 1; row <= kHelpRows; ++row)
    p = help::EncodeLine(help.line(row), a.HelpText, p, sizeof a.HelpText);
  a.HelpText[p] = 0;  // the empty line that ends the text

  a.StatusFillChar = ' ';
  a.Marker[0] = 0x03;
  a.Marker[1] = 'V';
  a.Marker[2] = 'O';
  a.Marker[3] = 'V';
  a.BlankLineIndent = 0;
  a.BlockCursor = 0;
  a.reserved11 = 2;
  a.SwapDrive = 'C';
  a.ErrorBeep = 1;
  a.PrintTopMargin = 0;
  a.PrintBottomMargin = 0;
  a.reserved12 = 1;
  a.PromptMarker = 0;
  a.TabShiftsBlock = 0;
  a.HotkeyScanCode = 0x10;
  a.HotkeyShiftMask = 0x08;
  a.AskSaveOnGoBack = 0;
  a.SwapMethod = 0;
  SetText(a.HotkeyName, "<Alt Q>");
  return a;
}

static_assert(std::endian::native == std::endian::little);

}  // namespace

// The one copy of the delivered bytes. A read-only ".note." section puts it right behind the
// ELF headers, where the transfer utility and the configuration program look for it. Kept out
// of any namespace: there, debug information would carry a second copy of its value.
using AreaBytes = std::array<uint8_t, kConfigAreaSize>;
[[gnu::section(".note.pt.config"), gnu::used]] static constinit const AreaBytes kDeliveredArea =
    std::bit_cast<AreaBytes>(DefaultConfigArea());

const uint8_t* DeliveredConfigArea() {
  // The file's bytes may differ from what was compiled: keep the compiler from folding them.
  const uint8_t* p = kDeliveredArea.data();
  asm("" : "+r"(p));
  return p;
}

void LoadConfigArea(ConfigArea& target) {
  std::memcpy(&target, DeliveredConfigArea(), kConfigAreaSize);
}

namespace ed {
ConfigArea& Cfg() { return seg::Base().config; }
}  // namespace ed
