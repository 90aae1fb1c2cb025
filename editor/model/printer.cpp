/*
 * Sends print output to a DOS handle byte by byte and reports failures. UseStandardPrinter must
 * run first, since the other calls use the handle it stores.
 */
#include "editor/model/printer.h"

#include "editor/model/model_parts.h"
#include "editor/base/editor.h"
#include "editor/base/report.h"
#include "runtime/dos_call.h"
#include "runtime/dos_files.h"

namespace {

constexpr char kPrinterError[] = "Printer error.";
constexpr uint16_t kInvalidFunction = 1;  // a DOS without commit

}  // namespace

void UseStandardPrinter() { ed::Print().handle = kPrinterHandle; }

bool PrinterPut(uint8_t c) {
  PrintState& p = ed::Print();
  p.outByte = c;
  uint16_t written = 0;
  // The count is checked too, because DOS can report success yet write nothing.
  if (rt::DosWrite(ed::prog(), p.handle, ed::Near(&p.outByte), 1, &written) == 0 && written == 1) {
    return true;
  }
  ReportError(kPrinterError);
  return false;
}

// With n = 0 nothing is sent and the result is true.
bool PrinterNewLines(uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) {
    if (!PrinterPut('\r') || !PrinterPut('\n')) return false;
  }
  return true;
}

bool PrinterEndJob() {
  uint16_t error = rt::DosCommit(ed::prog(), ed::Print().handle);
  // A DOS that lacks commit counts as success.
  if (error == 0 || error == kInvalidFunction) return true;
  ReportError(kPrinterError);
  return false;
}

namespace ed {
PrintState& Print() { return seg::Model().print; }
}  // namespace ed
