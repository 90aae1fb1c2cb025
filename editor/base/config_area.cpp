#include "editor/base/config_area.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "editor/base/base_parts.h"
#include "editor/base/commands.h"
#include "editor/base/default_keys.h"
#include "editor/base/help_screen.h"
#include "editor/base/key_codes.h"

namespace {

// The delivered keys, and the names they are written with.
using namespace default_keys;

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

  help::Encode(help::LayOut([](const help::Entry& e) { return std::string_view(e.key); }),
               a.HelpText, sizeof a.HelpText);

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
