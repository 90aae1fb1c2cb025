#pragma once
// The editing toggles: insert mode, closing pairs, backups on saving, auto-indent, word wrap,
// smart tabs and the two tab conversions.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t ToggleInsert(const CommandCall&);
uint16_t ToggleEnterMatching(const CommandCall&);
uint16_t ToggleBackups(const CommandCall&);
uint16_t ToggleIndent(const CommandCall&);
uint16_t ToggleWordwrap(const CommandCall&);
uint16_t ToggleSmartTabs(const CommandCall&);
uint16_t ToggleTabsOut(const CommandCall&);
// The cursor line is written back and shown again in the new form; 0 (nothing changes) when
// it cannot be written back.
uint16_t ToggleTabsExpand(const CommandCall&);
