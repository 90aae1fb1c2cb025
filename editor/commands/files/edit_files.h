#pragma once
// Turning a list of names (the command line, the EditFile prompt) into files of the ring.
#include <cstdint>

#include "editor/base/command_call.h"

// Results of EditFiles besides the load statuses.
inline constexpr int16_t kEditFilesNoFile = -1;
inline constexpr int16_t kEditFilesNoMemory = -6;

// Adds every file named in the list (words separated by blanks and tabs; the list is cut up
// in place) to the ring and makes the first of them current. From the command line, "-x" and
// "/x" words are options and every word joins the remembered file name. 0 on success, -6 when
// memory ran out, -1 when no file was made current. found, when given, hears the number of
// each file the list added or found in the ring.
using FileFound = void (*)(uint16_t fileNumber);
int16_t EditFiles(char* list, bool fromPrompt, FileFound found = nullptr);

// Command 67: "File to edit:" with the remembered name until EditFiles takes the answer;
// Escape or a lack of memory ends it with 0.
uint16_t EditFile(const CommandCall&);
