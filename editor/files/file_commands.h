#pragma once
// Moving between the files of the ring and quitting them, one at a time or all together.
#include <cstdint>

// The file goes: with the only file the screen is one window again (and, with QuitToPrompt
// and no global command running, the loop asks for a new file once the ring is empty);
// "Quitting " and the name on the status line; then its companion and its record are removed.
void QuitFileRecord(uint16_t fileNumber);

// Commands; 1 when done, 0 when refused.
uint16_t NextFile();     // the next normal file of the ring becomes current
uint16_t PrevFile();     // the previous one
uint16_t QuitFile();     // the current file goes; when modified only after Yes to "Lose changes?"
uint16_t AbandonFile();  // the current file goes without a question
// QuitFile on every file in turn; a refused one stops it with 0 and keeps the rest.
uint16_t GlobalQuit();
