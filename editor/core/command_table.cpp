#include "editor/core/command_table.h"

#include <array>

#include "editor/block/block.h"
#include "editor/core/commands.h"
#include "editor/core/editing_loop.h"
#include "editor/core/key_reader.h"
#include "editor/files/edit_files.h"
#include "editor/files/file_commands.h"
#include "editor/screen/video.h"
#include "editor/screen/windows.h"

namespace {

// Numbers without a command, Literal (turned into 40 before dispatch), 127 and 128, and the
// commands whose handlers are not part of the program yet: nothing happens, the result is a
// failure, so a repetition or a macro condition sees it.
uint16_t NoCommand() { return 0; }

constexpr std::array<CommandHandler, cmd::kCount> BuildTable() {
  std::array<CommandHandler, cmd::kCount> t{};
  for (auto& h : t) h = NoCommand;
  t[cmd::UnmarkBlock] = UnmarkBlock;
  t[cmd::MacroPause] = PauseMacro;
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
  t[cmd::GlobalQuit] = GlobalQuit;
  t[cmd::NextFile] = NextFile;
  t[cmd::QuitFile] = QuitFile;
  t[cmd::PrevFile] = PrevFile;
  t[cmd::AbandonFile] = AbandonFile;
  t[cmd::PasteUserScreen] = PasteUserScreen;
  t[cmd::GoBack] = LeaveEditor;
  t[cmd::PurgeFromMemory] = PurgeFromMemory;
  return t;
}

// Being constexpr, the table is complete before any constructor runs, so the order in which other
// globals are initialised does not matter to it.
constexpr std::array<CommandHandler, cmd::kCount> kTable = BuildTable();

}  // namespace

// The result can be called without a null check: a number below 166 yields its entry, and a larger
// one, such as 166 or 0xFFFF, yields NoCommand instead of reading behind the table.
CommandHandler HandlerOf(uint16_t command) {
  return command < kTable.size() ? kTable[command] : NoCommand;
}

// The handler's result is passed on unchanged; 0 is what a number without a command gives.
uint16_t Dispatch(uint16_t command) { return HandlerOf(command)(); }
