#pragma once
// The editing toggles: insert mode, closing pairs, backups on saving.
#include <cstdint>

uint16_t ToggleInsert();
uint16_t ToggleEnterMatching();
uint16_t ToggleBackups();
