#pragma once
// Every command by number: the key tables, the menus and macros name commands by number, the
// editing loop dispatches through this table.
#include <cstdint>

#include "editor/base/command_call.h"

// The handler of the call's command runs with the call.
uint16_t Dispatch(const CommandCall& call);
CommandHandler HandlerOf(uint16_t command);
