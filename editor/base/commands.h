#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// Every action of the editor is a numbered command: key tables and macros hold the number in a
// byte, menus and the command table use it as an index.
//
// X(number, name) for each command, run by the handler `name`; ALIAS(number, enumerator, name)
// for a further number that runs the same command under the same name; UNHANDLED(number, name)
// for a command without a handler: dispatching it changes nothing and fails.
#define PT_COMMAND_LIST(X, ALIAS, UNHANDLED) \
  X(0, BegFile) \
  X(1, BegLine) \
  X(2, BegScreen) \
  X(3, CursorDown) \
  X(4, CursorLeft) \
  X(5, CursorRight) \
  X(6, CursorUp) \
  X(7, EndFile) \
  X(8, EndLine) \
  X(9, EndScreen) \
  X(10, GotoBlockEnd) \
  X(11, GotoBlockBeg) \
  X(12, GotoLine) \
  X(13, HalfPgDn) \
  X(14, HalfPgUp) \
  X(15, RollDown) \
  X(16, RollUp) \
  X(17, MakeBottom) \
  X(18, MakeCenter) \
  X(19, MakeTop) \
  X(21, PageDown) \
  X(22, PageUp) \
  X(23, PrevPosition) \
  X(24, ScreenLeft) \
  X(25, ScreenRight) \
  X(26, ScrollDown) \
  X(27, ScrollUp) \
  X(28, WordLeft) \
  X(29, WordRight) \
  X(30, AddLine) \
  X(31, AlignIndent) \
  X(32, Backspace) \
  X(33, DelCh) \
  X(34, DelLine) \
  X(35, DelLtWord) \
  X(36, DelRtWord) \
  X(37, DelToEol) \
  X(38, DupLine) \
  X(39, CopyCharAbove) \
  X(40, TypeChar) \
  X(41, InsertLine) \
  X(42, JoinLine) \
  UNHANDLED(43, Literal) /* the key reader makes it TypeChar */ \
  X(44, Return) \
  X(45, SplitLine) \
  X(46, UnKill) \
  X(47, AppendBuffer) \
  X(48, Copy) \
  X(49, CopyBlock) \
  X(50, Cut) \
  X(51, DeleteBlock) \
  X(52, MarkCharacter) \
  X(53, GetBuffer) \
  X(55, MarkBlockBegin) \
  X(56, MarkBlockEnd) \
  X(57, MarkLine) \
  X(58, MarkWord) \
  X(59, MoveBlock) \
  X(60, Paste) \
  X(61, ShiftBlockLeft) \
  X(62, ShiftBlockRight) \
  X(63, StoreBuffer) \
  X(64, UnmarkBlock) \
  X(66, ChangeFilename) \
  X(67, EditFile) \
  X(68, Exit) \
  X(69, SaveAndQuit) \
  X(70, ExitAndEdit) \
  X(71, GlobalExit) \
  X(72, GlobalSaveAndQuit) \
  X(73, GlobalQuit) \
  X(74, GlobalSave) \
  X(75, EraseDiskFile) \
  X(76, NextFile) \
  X(77, QuitFile) \
  X(78, PrevFile) \
  X(79, AbandonFile) \
  X(80, ReadBlock) \
  X(82, SaveFile) \
  X(83, WriteBlock) \
  X(84, CloseWindow) \
  X(85, ResizeWindow) \
  X(86, SplitWindow) \
  X(87, NextWindow) \
  X(88, OneWindow) \
  X(89, PrevWindow) \
  ALIAS(90, ResizeWindowAlt, ResizeWindow) \
  X(91, ZoomWindow) \
  X(92, MacroPlay) \
  X(93, MacroRead) \
  X(94, MacroRecord) \
  X(95, MacroWrite) \
  X(96, PrintAll) \
  X(97, PrintBlock) \
  X(98, SendFormfeed) \
  X(99, SetPrintLeftMargin) \
  X(100, SetPrintPageLength) \
  X(101, SetPtabWidth) \
  X(102, SetCtabWidth) \
  X(103, TabLeft) \
  X(104, Tab) \
  X(105, ToggleTabsOut) \
  X(106, ToggleTabsExpand) \
  X(107, Find) \
  X(108, Replace) \
  X(109, RepeatFind) \
  X(110, ToggleBackups) \
  X(111, ToggleEnterMatching) \
  X(112, ToggleIndent) \
  X(113, ToggleInsert) \
  X(114, ToggleWordwrap) \
  X(115, ExecuteCommand) \
  X(116, ToggleBoxDraw) \
  X(117, ToggleBoxType) \
  X(118, Escape) \
  X(120, MainMenu) \
  X(121, MatchPairs) \
  X(122, Help) \
  X(123, SetRightMargin) \
  X(124, DosShell) \
  X(125, UndoCursorline) \
  X(126, WrapPara) \
  X(129, ShowUserScreen) \
  X(130, InsertFilename) \
  X(131, InsertDate) \
  X(132, InsertTime) \
  X(133, MacroPlayScrap) \
  X(134, ToggleSmartTabs) \
  X(135, ToggleLineMode) \
  X(136, SetLineMode43) \
  X(137, SetLineMode25) \
  X(138, MarkStream) \
  X(139, MarkColumn) \
  X(140, OverlayBlock) \
  X(141, PasteOver) \
  X(142, Upper) \
  X(143, Lower) \
  X(144, Flip) \
  X(145, NextPara) \
  X(146, PrevPara) \
  X(147, EndPara) \
  X(148, MacroPause) \
  X(149, SetFilenameWordChars) \
  X(150, SetNormalWordChars) \
  X(151, Sort) \
  X(152, GotoColumn) \
  ALIAS(153, ResizeWindowMenu, ResizeWindow) \
  X(154, CenterLine) \
  X(155, FillBlock) \
  X(156, MacroJumpIfFalse) \
  X(157, MacroJumpIfTrue) \
  X(158, MacroJump) \
  X(159, RepeatCmd) \
  X(160, SetPrintBottomMargin) \
  X(161, SetPrintTopMargin) \
  X(163, PasteUserScreen) \
  X(164, GoBack) \
  X(165, PurgeFromMemory)

namespace cmd {

enum Command : uint8_t {
#define PT_COMMAND_ENUM(n, name) name = n,
#define PT_COMMAND_ALIAS_ENUM(n, id, name) id = n,
  PT_COMMAND_LIST(PT_COMMAND_ENUM, PT_COMMAND_ALIAS_ENUM, PT_COMMAND_ENUM)
#undef PT_COMMAND_ENUM
#undef PT_COMMAND_ALIAS_ENUM
  // Not commands: a prefix key in the one-key table, and no command at all.
  PrefixKey = 127,
  NoCommand = 128,
};

inline constexpr unsigned kCount = 166;  // numbers 0..165

// The command's name by number; empty for the numbers that have no command (20, 54, 65, 81,
// 119, 127, 128, 162).
inline constexpr std::array<std::string_view, kCount> kNames = [] {
  std::array<std::string_view, kCount> names{};
#define PT_COMMAND_NAME(n, name) names[n] = #name;
#define PT_COMMAND_ALIAS_NAME(n, id, name) names[n] = #name;
  PT_COMMAND_LIST(PT_COMMAND_NAME, PT_COMMAND_ALIAS_NAME, PT_COMMAND_NAME)
#undef PT_COMMAND_NAME
#undef PT_COMMAND_ALIAS_NAME
  return names;
}();

// True for a number that names a command (0..165 without the gaps).
constexpr bool IsCommand(unsigned n) { return n < kCount && !kNames[n].empty(); }

// The name, or an empty view for a gap or a number beyond 165.
constexpr std::string_view Name(unsigned n) { return n < kCount ? kNames[n] : std::string_view(); }

}  // namespace cmd
