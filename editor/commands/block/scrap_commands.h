#pragma once
// The block transfers: the scrap ("++sys1++"), copies and moves through the work buffer
// ("++sys2++"), deletion into the UnKill buffer, and the named buffers.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t Copy(const CommandCall&);
uint16_t Cut(const CommandCall&);
uint16_t Paste(const CommandCall&);
uint16_t PasteOver(const CommandCall&);
uint16_t CopyBlock(const CommandCall&);
uint16_t MoveBlock(const CommandCall&);
uint16_t OverlayBlock(const CommandCall&);
uint16_t DeleteBlock(const CommandCall&);
uint16_t StoreBuffer(const CommandCall&);
uint16_t AppendBuffer(const CommandCall&);
uint16_t GetBuffer(const CommandCall&);
