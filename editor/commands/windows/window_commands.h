#pragma once
// The window commands.
#include <cstdint>

uint16_t CloseWindow();
uint16_t SplitWindow();
uint16_t NextWindow();
uint16_t OneWindow();
uint16_t PrevWindow();
uint16_t ZoomWindow();
uint16_t ResizeWindow();
// One step of ResizeWindow: the current window's boundary up (true) or down; false when the
// window that would shrink has 3 rows or fewer. Both windows are repainted.
bool ResizeStep(bool up);
