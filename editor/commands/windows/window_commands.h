#pragma once
// The window commands.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t CloseWindow(const CommandCall&);
uint16_t SplitWindow(const CommandCall&);
uint16_t NextWindow(const CommandCall&);
uint16_t OneWindow(const CommandCall&);
uint16_t PrevWindow(const CommandCall&);
uint16_t ZoomWindow(const CommandCall&);
uint16_t ResizeWindow(const CommandCall&);
// One step of ResizeWindow: the current window's boundary up (true) or down; false when the
// window that would shrink has 3 rows or fewer. Both windows are repainted.
bool ResizeStep(bool up);
