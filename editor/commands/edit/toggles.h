#pragma once
// The editing toggles: insert mode, closing pairs, backups on saving, auto-indent, word wrap,
// smart tabs and the two tab conversions.
#include <cstdint>

uint16_t ToggleInsert();
uint16_t ToggleEnterMatching();
uint16_t ToggleBackups();
uint16_t ToggleIndent();
uint16_t ToggleWordwrap();
uint16_t ToggleSmartTabs();
uint16_t ToggleTabsOut();
// The cursor line is written back and shown again in the new form; 0 (nothing changes) when
// it cannot be written back.
uint16_t ToggleTabsExpand();
