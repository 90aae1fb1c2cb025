/*
 * Turns a command number into the function that carries it out. The table is built at compile time
 * from the shared command list, starting with a do-nothing handler in every slot. At run time a
 * call's number picks the slot and the handler gets the whole call, so its key, origin and
 * previous key reach the command unchanged. Nothing here changes after the build, so lookups need
 * no set-up and no order of calls.
 */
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
#include "editor/commands/shell/dos_shell.h"

namespace {

// The numbers without a command (the gaps, 127 and 128) and the commands the list names
// UNHANDLED: nothing happens, the result is a failure, so a repetition or a macro condition
// sees it.
uint16_t NoHandler(const CommandCall&) { return 0; }

// Each command's handler is the function of its name: one missing from the program does not
// build.
constexpr std::array<CommandHandler, cmd::kCount> BuildTable() {
  // Every slot is filled before the list is applied, so a number the list skips still has a
  // function to call.
  std::array<CommandHandler, cmd::kCount> t{};
  for (auto& h : t) h = NoHandler;
#define PT_COMMAND_HANDLER(n, name) t[n] = name;
// The id is dropped: an alias gets its own slot with the named handler, and that handler can still
// tell the numbers apart by call.command.
#define PT_COMMAND_ALIAS_HANDLER(n, id, name) t[n] = name;
#define PT_COMMAND_NO_HANDLER(n, name) t[n] = NoHandler;
  // Expands to one assignment per list entry; if two entries had the same number, the later one
  // would win silently.
  PT_COMMAND_LIST(PT_COMMAND_HANDLER, PT_COMMAND_ALIAS_HANDLER, PT_COMMAND_NO_HANDLER)
#undef PT_COMMAND_HANDLER
#undef PT_COMMAND_ALIAS_HANDLER
#undef PT_COMMAND_NO_HANDLER
  return t;
}

// Being constexpr, a list number of cmd::kCount or more stops the build instead of writing past
// the array.
constexpr std::array<CommandHandler, cmd::kCount> kTable = BuildTable();

}  // namespace

// The number is unsigned, so one comparison covers the range: cmd::kCount itself already gets
// NoHandler.
CommandHandler HandlerOf(uint16_t command) {
  return command < kTable.size() ? kTable[command] : NoHandler;
}

// The handler's result is passed back as it is; on 0 the editing loop stops repeating the command.
uint16_t Dispatch(const CommandCall& call) { return HandlerOf(call.command)(call); }
