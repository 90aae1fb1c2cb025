/*
 * Declares the cursor and view commands as free functions of one shape, each taking a CommandCall
 * and returning a 16-bit result. The deletion and Return commands call BegLine and EndLine
 * directly with kInnerCall to place the cursor around an edit; the plain one-step moves come from
 * position.h, included here.
 */
#pragma once
// The cursor commands by line, page, column and file, and the view commands.
#include <cstdint>

#include "editor/base/command_call.h"
#include "editor/commands/edit/position.h"

uint16_t CursorDown(const CommandCall&);
uint16_t CursorUp(const CommandCall&);
uint16_t CursorLeft(const CommandCall&);
uint16_t CursorRight(const CommandCall&);
uint16_t BegScreen(const CommandCall&);
uint16_t EndScreen(const CommandCall&);
uint16_t PageDown(const CommandCall&);
uint16_t PageUp(const CommandCall&);
uint16_t HalfPgDn(const CommandCall&);
uint16_t HalfPgUp(const CommandCall&);
uint16_t MakeTop(const CommandCall&);
uint16_t MakeCenter(const CommandCall&);
uint16_t MakeBottom(const CommandCall&);
uint16_t BegFile(const CommandCall&);
uint16_t EndFile(const CommandCall&);
uint16_t BegLine(const CommandCall&);
uint16_t EndLine(const CommandCall&);
uint16_t ScreenLeft(const CommandCall&);
uint16_t ScreenRight(const CommandCall&);
uint16_t GotoLine(const CommandCall&);
uint16_t GotoColumn(const CommandCall&);
