/*
 * Holds the default key assignments as compile-time data, with no code of its own. A key in
 * kOneKeyDefaults leads straight to its command; the four Ctrl letters listed there as PrefixKey
 * lead on to the sequences in kTwoKeyDefaults, so a new prefix needs entries in both arrays and in
 * kPrefixes. The help screen's entry rows repeat many of these keys as text, such as @D for
 * DelLine, and have to follow when a default changes.
 */
#pragma once
#include <cstdint>

#include "editor/base/commands.h"
#include "editor/base/key_codes.h"

// The delivered key assignments: the configuration area's one-key and two-key tables are made
// from these, and the configuration program tells a user's own assignments from them.
namespace default_keys {

using namespace cmd;
using key::Alt;
using key::AltF;
using key::Ctrl;
using key::CtrlF;
using key::F;
using key::ShiftF;

// The one-key table: the single default keys of every command.
struct KeyCommand {
  // Internal key code, not a character: Ctrl('X') is 18h + FFh = 117h, Alt('D') is 1Eh + 2 = 20h.
  // It indexes OneKeyTable, so it must stay below 130h.
  uint16_t key;
  uint8_t command;
};

// A command with several keys has several entries, but a key code should stand here once, because
// its table slot holds one command byte. Every Ctrl letter is taken, so a new use must displace an
// old one. Ctrl('M') is 10Ch and kEnter 123h, which lets MacroRecord and Return differ although
// both keys send character 0Dh. Letters must be capitals: Ctrl('a') would give 120h, the code of
// kBackspace, and Alt('a') gives 0.
inline constexpr KeyCommand kOneKeyDefaults[] = {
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

// The two-key table: prefix, second key (a letter), command.
struct Sequence {
  // The bare capital letter; 'K' belongs to the one-key entry Ctrl('K'), code 10Ah.
  char prefix;
  char second;
  uint8_t command;
};

// The prefixes in the order of their entries.
inline constexpr char kPrefixes[] = {'B', 'K', 'O', 'Q'};

// Grouped by prefix in the order of kPrefixes, since TwoKeyTable keeps one count for each prefix.
// In that layout 4 prefixes take 4 x 3 = 12 bytes and the 50 sequences 150, so 162 of the 193
// bytes are used before the ending zero.
inline constexpr Sequence kTwoKeyDefaults[] = {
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

}  // namespace default_keys
