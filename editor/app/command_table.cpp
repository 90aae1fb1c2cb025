#include "editor/commands/windows/window_commands.h"
#include "editor/commands/screens/line_mode_commands.h"
#include "editor/app/command_table.h"

#include <array>

#include "editor/text/block.h"
#include "editor/commands/block/block_marking.h"
#include "editor/commands/block/block_shift.h"
#include "editor/commands/block/block_sort.h"
#include "editor/commands/block/scrap_commands.h"
#include "editor/base/commands.h"
#include "editor/app/editing_loop.h"
#include "editor/ui/key_reader.h"
#include "editor/commands/edit/alignment.h"
#include "editor/commands/edit/box_drawing.h"
#include "editor/commands/edit/case_fill.h"
#include "editor/commands/edit/cursor_moves.h"
#include "editor/commands/edit/deletions.h"
#include "editor/commands/edit/jumps.h"
#include "editor/commands/edit/kill_buffer.h"
#include "editor/commands/edit/line_edit.h"
#include "editor/commands/edit/margin_and_tabs.h"
#include "editor/commands/edit/match_pairs.h"
#include "editor/commands/edit/repeat_command.h"
#include "editor/commands/edit/return_key.h"
#include "editor/commands/edit/tabs.h"
#include "editor/commands/edit/toggles.h"
#include "editor/commands/edit/typing.h"
#include "editor/commands/edit/word_moves.h"
#include "editor/commands/edit/word_wrap.h"
#include "editor/commands/files/edit_files.h"
#include "editor/commands/files/file_commands.h"
#include "editor/commands/files/name_commands.h"
#include "editor/model/saver.h"
#include "editor/commands/macro/macro_commands.h"
#include "editor/commands/macro/macro_files.h"
#include "editor/ui/macro_player.h"
#include "editor/commands/print/print_commands.h"
#include "editor/display/video.h"
#include "editor/commands/search/search_commands.h"
#include "editor/display/windows.h"
#include "editor/commands/screens/help_screen.h"
#include "editor/ui/menus.h"
#include "editor/commands/screens/user_screen.h"

namespace {

// Numbers without a command, Literal (turned into 40 before dispatch), 127 and 128, and the
// commands whose handlers are not part of the program yet: nothing happens, the result is a
// failure, so a repetition or a macro condition sees it.
uint16_t NoCommand() { return 0; }

constexpr std::array<CommandHandler, cmd::kCount> BuildTable() {
  std::array<CommandHandler, cmd::kCount> t{};
  for (auto& h : t) h = NoCommand;
  // Cursor movement.
  t[cmd::BegFile] = BegFile;
  t[cmd::BegLine] = BegLine;
  t[cmd::BegScreen] = BegScreen;
  t[cmd::CursorDown] = CursorDown;
  t[cmd::CursorLeft] = CursorLeft;
  t[cmd::CursorRight] = CursorRight;
  t[cmd::CursorUp] = CursorUp;
  t[cmd::EndFile] = EndFile;
  t[cmd::EndLine] = EndLine;
  t[cmd::EndScreen] = EndScreen;
  t[cmd::GotoBlockEnd] = GotoBlockEnd;
  t[cmd::GotoBlockBeg] = GotoBlockBeg;
  t[cmd::GotoLine] = GotoLine;
  t[cmd::HalfPgDn] = HalfPgDn;
  t[cmd::HalfPgUp] = HalfPgUp;
  t[cmd::RollDown] = RollDown;
  t[cmd::RollUp] = RollUp;
  t[cmd::MakeBottom] = MakeBottom;
  t[cmd::MakeCenter] = MakeCenter;
  t[cmd::MakeTop] = MakeTop;
  t[cmd::PageDown] = PageDown;
  t[cmd::PageUp] = PageUp;
  t[cmd::PrevPosition] = PrevPosition;
  t[cmd::ScreenLeft] = ScreenLeft;
  t[cmd::ScreenRight] = ScreenRight;
  t[cmd::ScrollDown] = ScrollDown;
  t[cmd::ScrollUp] = ScrollUp;
  t[cmd::WordLeft] = WordLeft;
  t[cmd::WordRight] = WordRight;
  t[cmd::NextPara] = NextPara;
  t[cmd::PrevPara] = PrevPara;
  t[cmd::EndPara] = EndPara;
  t[cmd::SetFilenameWordChars] = SetFilenameWordChars;
  t[cmd::SetNormalWordChars] = SetNormalWordChars;
  t[cmd::GotoColumn] = GotoColumn;
  t[cmd::RepeatCmd] = RepeatCmd;
  // Character and line editing.
  t[cmd::AddLine] = AddLine;
  t[cmd::Backspace] = Backspace;
  t[cmd::DelCh] = DelCh;
  t[cmd::DelLine] = DelLine;
  t[cmd::DelLtWord] = DelLtWord;
  t[cmd::DelRtWord] = DelRtWord;
  t[cmd::DelToEol] = DelToEol;
  t[cmd::DupLine] = DupLine;
  t[cmd::CopyCharAbove] = CopyCharAbove;
  t[cmd::TypeChar] = TypeChar;
  t[cmd::InsertLine] = InsertLine;
  t[cmd::JoinLine] = JoinLine;
  t[cmd::Return] = Return;
  t[cmd::SplitLine] = SplitLine;
  t[cmd::UnKill] = UnKill;
  t[cmd::UndoCursorline] = UndoCursorline;
  t[cmd::InsertFilename] = InsertFilename;
  t[cmd::InsertDate] = InsertDate;
  t[cmd::InsertTime] = InsertTime;
  t[cmd::ToggleInsert] = ToggleInsert;
  t[cmd::ToggleEnterMatching] = ToggleEnterMatching;
  t[cmd::ToggleBackups] = ToggleBackups;
  // Word wrap, paragraphs, indentation and tabs.
  t[cmd::Tab] = Tab;
  t[cmd::TabLeft] = TabLeft;
  t[cmd::WrapPara] = WrapPara;
  t[cmd::CenterLine] = CenterLine;
  t[cmd::AlignIndent] = AlignIndent;
  t[cmd::SetRightMargin] = SetRightMargin;
  t[cmd::SetPtabWidth] = SetPtabWidth;
  t[cmd::SetCtabWidth] = SetCtabWidth;
  t[cmd::ToggleIndent] = ToggleIndent;
  t[cmd::ToggleWordwrap] = ToggleWordwrap;
  t[cmd::ToggleSmartTabs] = ToggleSmartTabs;
  t[cmd::ToggleTabsOut] = ToggleTabsOut;
  t[cmd::ToggleTabsExpand] = ToggleTabsExpand;
  // Case, fill, box drawing and brackets.
  t[cmd::Upper] = Upper;
  t[cmd::Lower] = Lower;
  t[cmd::Flip] = Flip;
  t[cmd::FillBlock] = FillBlock;
  t[cmd::ToggleBoxDraw] = ToggleBoxDraw;
  t[cmd::ToggleBoxType] = ToggleBoxType;
  t[cmd::MatchPairs] = MatchPairs;
  // Blocks, scrap buffers, sort.
  t[cmd::UnmarkBlock] = UnmarkBlock;
  t[cmd::MarkCharacter] = MarkCharacter;
  t[cmd::MarkStream] = MarkStream;
  t[cmd::MarkLine] = MarkLine;
  t[cmd::MarkColumn] = MarkColumn;
  t[cmd::MarkBlockBegin] = MarkBlockBegin;
  t[cmd::MarkBlockEnd] = MarkBlockEnd;
  t[cmd::MarkWord] = MarkWord;
  t[cmd::ShiftBlockLeft] = ShiftBlockLeft;
  t[cmd::ShiftBlockRight] = ShiftBlockRight;
  t[cmd::Copy] = Copy;
  t[cmd::Cut] = Cut;
  t[cmd::Paste] = Paste;
  t[cmd::PasteOver] = PasteOver;
  t[cmd::CopyBlock] = CopyBlock;
  t[cmd::MoveBlock] = MoveBlock;
  t[cmd::OverlayBlock] = OverlayBlock;
  t[cmd::DeleteBlock] = DeleteBlock;
  t[cmd::StoreBuffer] = StoreBuffer;
  t[cmd::AppendBuffer] = AppendBuffer;
  t[cmd::GetBuffer] = GetBuffer;
  t[cmd::Sort] = Sort;
  // Printing.
  t[cmd::PrintAll] = PrintAll;
  t[cmd::PrintBlock] = PrintBlock;
  t[cmd::SendFormfeed] = SendFormfeed;
  t[cmd::SetPrintLeftMargin] = SetPrintLeftMargin;
  t[cmd::SetPrintPageLength] = SetPrintPageLength;
  t[cmd::SetPrintTopMargin] = SetPrintTopMargin;
  t[cmd::SetPrintBottomMargin] = SetPrintBottomMargin;
  t[cmd::CloseWindow] = CloseWindow;
  t[cmd::ResizeWindow] = ResizeWindow;
  t[cmd::ResizeWindowAlt] = ResizeWindow;
  t[cmd::ResizeWindowMenu] = ResizeWindow;
  t[cmd::SplitWindow] = SplitWindow;
  t[cmd::NextWindow] = NextWindow;
  t[cmd::OneWindow] = OneWindow;
  t[cmd::PrevWindow] = PrevWindow;
  t[cmd::ZoomWindow] = ZoomWindow;
  t[cmd::ToggleLineMode] = ToggleLineMode;
  t[cmd::SetLineMode43] = SetLineMode43;
  t[cmd::SetLineMode25] = SetLineMode25;
  t[cmd::EditFile] = EditFile;
  t[cmd::Find] = Find;
  t[cmd::Replace] = Replace;
  t[cmd::RepeatFind] = RepeatFind;
  t[cmd::GlobalQuit] = GlobalQuit;
  t[cmd::NextFile] = NextFile;
  t[cmd::QuitFile] = QuitFile;
  t[cmd::PrevFile] = PrevFile;
  t[cmd::AbandonFile] = AbandonFile;
  t[cmd::Exit] = Exit;
  t[cmd::SaveAndQuit] = SaveAndQuit;
  t[cmd::ExitAndEdit] = ExitAndEdit;
  t[cmd::GlobalExit] = GlobalExit;
  t[cmd::GlobalSaveAndQuit] = GlobalSaveAndQuit;
  t[cmd::GlobalSave] = GlobalSave;
  t[cmd::EraseDiskFile] = EraseDiskFile;
  t[cmd::SaveFile] = SaveFile;
  t[cmd::ChangeFilename] = ChangeFilename;
  t[cmd::ReadBlock] = ReadBlock;
  t[cmd::WriteBlock] = WriteBlock;
  t[cmd::PasteUserScreen] = PasteUserScreen;
  t[cmd::GoBack] = LeaveEditor;
  t[cmd::PurgeFromMemory] = PurgeFromMemory;
  // Macros.
  t[cmd::MacroRecord] = MacroRecord;
  t[cmd::MacroPlay] = MacroPlay;
  t[cmd::MacroPlayScrap] = MacroPlayScrap;
  t[cmd::MacroPause] = PauseMacro;
  t[cmd::MacroJumpIfFalse] = MacroJumpIfFalse;
  t[cmd::MacroJumpIfTrue] = MacroJumpIfTrue;
  t[cmd::MacroJump] = MacroJump;
  t[cmd::MacroRead] = MacroRead;
  t[cmd::MacroWrite] = MacroWrite;
  // Menus and help.
  t[cmd::Escape] = Escape;
  t[cmd::MainMenu] = MainMenu;
  t[cmd::Help] = Help;
  t[cmd::ShowUserScreen] = ShowUserScreen;
  return t;
}

constexpr std::array<CommandHandler, cmd::kCount> kTable = BuildTable();

}  // namespace

CommandHandler HandlerOf(uint16_t command) {
  return command < kTable.size() ? kTable[command] : NoCommand;
}

uint16_t Dispatch(uint16_t command) { return HandlerOf(command)(); }
