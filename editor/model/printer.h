#pragma once
// The printer as the print commands use it: DOS's standard printer handle, one byte per write.
#include <cstdint>

#include "platform/little_endian.h"

struct PrintState {
  Le16 handle;       // the printer handle in use; every print command sets it first
  uint8_t outByte;   // the byte being written (DOS writes from DS:DX)
};

namespace ed {
PrintState& Print();  // in the data segment
}  // namespace ed

inline constexpr uint16_t kPrinterHandle = 4;  // PRN
inline constexpr uint8_t kFormFeed = 12;

// A print command begins: the printer handle is the standard printer's.
void UseStandardPrinter();
// One byte to the printer. On failure "Printer error." is shown (the box waits for Escape)
// and the result is false.
bool PrinterPut(uint8_t c);
// n line ends (CR LF); stops at the first byte that fails.
bool PrinterNewLines(uint16_t n);
// The print job ends (DOS commits the printer handle, a spooling printer gets its job). A
// printer that refuses the job shows "Printer error." as PrinterPut does.
bool PrinterEndJob();
