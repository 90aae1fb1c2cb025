#pragma once
// The cursor commands by line, page, column and file, and the view commands.
#include <cstdint>

#include "editor/commands/edit/position.h"

uint16_t CursorDown();
uint16_t CursorUp();
uint16_t CursorLeft();
uint16_t CursorRight();
uint16_t BegScreen();
uint16_t EndScreen();
uint16_t PageDown();
uint16_t PageUp();
uint16_t HalfPgDn();
uint16_t HalfPgUp();
uint16_t MakeTop();
uint16_t MakeCenter();
uint16_t MakeBottom();
uint16_t BegFile();
uint16_t EndFile();
uint16_t BegLine();
uint16_t EndLine();
uint16_t ScreenLeft();
uint16_t ScreenRight();
uint16_t GotoLine();
uint16_t GotoColumn();
