#pragma once
// Every command by number: the key tables, the menus and macros name commands by number, the
// editing loop dispatches through this table.
#include <cstdint>

using CommandHandler = uint16_t (*)();

uint16_t Dispatch(uint16_t command);
CommandHandler HandlerOf(uint16_t command);
