#pragma once
// The block transfers: the scrap ("++sys1++"), copies and moves through the work buffer
// ("++sys2++"), deletion into the UnKill buffer, and the named buffers.
#include <cstdint>

uint16_t Copy();
uint16_t Cut();
uint16_t Paste();
uint16_t PasteOver();
uint16_t CopyBlock();
uint16_t MoveBlock();
uint16_t OverlayBlock();
uint16_t DeleteBlock();
uint16_t StoreBuffer();
uint16_t AppendBuffer();
uint16_t GetBuffer();
