#pragma once
// Starting the hosted PC and running a program on it from the host.
#include <string>

#include "platform/pc.h"

// Runs a program as the root command processor would (INT 21h AX=4B00h, then AH=4Dh) and
// returns its return code, or -1 with a message on stderr when it could not be started.
// The tail is the text after the program's name; a blank is put in front of it, as a command
// processor passes it, unless it is empty or starts with a blank or tab.
int runProgram(Pc& pc, const std::string& dosName, const std::string& tail);

struct PcSettings;
// Puts the BIOS, DOS and the EMS and XMS drivers the settings ask for on the PC.
void bootPc(Pc& pc, const PcSettings& settings);
