#pragma once
// Talking to the user: status-line messages, error boxes, the prompt line, Yes/No and lists.
#include <cstdint>
#include <initializer_list>

#include "platform/far_ptr.h"

#pragma pack(push, 1)
// A list shown in a framed box. Near pointers are offsets in the data segment.
struct ChoiceList {
  uint16_t title;       // near, 0 = none
  uint16_t left, top, width;
  FarPtr items;
  uint16_t count;
  uint16_t itemLength;  // 0: length-prefixed items
  uint16_t hotLetters;  // near, 0 = none
  uint16_t lastCommand;
  uint16_t selection;
  uint8_t wrap;
};

struct UiState {
  char message[80];
  ChoiceList yesNo;
  uint8_t yesNoItems[8];     // "\x03Yes\x02No"
  char yesNoHot[3];
  char question[80];         // the question of the Yes/No list
};
#pragma pack(pop)

void ShowMessage(const char* text);
void ShowError(const char* text);
void ReportOutOfMemory();
const char* ComposeMessage(std::initializer_list<const char*> pieces);
int16_t PromptLine(const char* prompt, char* buffer, char* savedAnswer, uint16_t size, bool digitsOnly);
uint16_t PromptBoxTop(uint16_t height);
int AskYesNo(const char* question);  // 0 Yes, 1 No, 2 Escape
uint16_t ChooseFromList(ChoiceList& list);
