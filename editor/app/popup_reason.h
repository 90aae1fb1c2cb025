#pragma once
// Why the editor came up, when the user did not ask for it: told on the message line over
// the pop-up's first screen, until the first key.
#include <cstdint>

// For the kernel's kPopupShellEnded (the shell ended while files hold unsaved changes): the
// files with unsaved changes, and that saving or quitting them ends pt. Nothing for another
// code.
void TellWhyUp(uint8_t popupCode);
