#pragma once
// Typing: the character of the last key, the character above, the date, the time and the
// file name.
#include <cstdint>

uint16_t TypeChar();
uint16_t CopyCharAbove();
uint16_t InsertDate();
uint16_t InsertTime();
uint16_t InsertFilename();
