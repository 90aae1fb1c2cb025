#pragma once
// Find, Replace and RepeatFind: the prompts for the search string, the replacement and the
// options, then the search or the replace loop.
#include <cstdint>

uint16_t Find();
uint16_t Replace();
uint16_t RepeatFind();
