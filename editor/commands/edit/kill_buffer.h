#pragma once
// The UnKill buffer of each file: deleted lines and runs of characters, oldest first, at most
// MaxKillLines of them; UnKill brings them back newest first.
#include <cstdint>

#include "editor/base/command_call.h"

// Deleted characters are collected from here on, until StoreKill.
void StartKill();
// The collected characters become one entry; collecting ends.
void StoreKill();
// The line buffer's text becomes a whole-line entry.
void KillLine();
uint16_t UnKill(const CommandCall&);
