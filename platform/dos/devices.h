#pragma once
// DOS's character devices over the host: CON on the host's console, AUX (nothing there), PRN
// on the printer sink, NUL.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace dos {

enum class Device : uint8_t { kNone, kCon, kAux, kPrn, kNul };

// The device a name's last component stands for in any directory, whatever its extension
// ("CON", "NUL.TXT", "LPT1"), or kNone.
Device deviceNamed(const std::string& dosName);

// CON read by handle. Cooked: a line at a time, its LF given as CR LF, Ctrl-Z at the start of
// a line ends the input. Raw: the bytes as they come.
class ConInput {
 public:
  // Up to n bytes into out; 0 at the end of input.
  size_t read(ConsoleDevice& con, uint8_t* out, size_t n, bool raw);

 private:
  std::string pending_;
};

// The words of a printer command target ("|lp -d office" gives lp, -d, office): split at
// blanks and tabs, nothing else means anything. Empty for a target that is not a command.
std::vector<std::string> printerCommandWords(std::string_view target);

// Where printer output goes. "|command arguments" starts the command (found on PATH, run
// without a shell) with the bytes on its standard input and its output thrown away; any
// other text is a file appended to; empty is no printer.
class PrinterSink {
 public:
  PrinterSink() = default;
  PrinterSink(const PrinterSink&) = delete;
  PrinterSink& operator=(const PrinterSink&) = delete;
  ~PrinterSink();

  void configure(std::string target);
  bool configured() const { return !target_.empty(); }
  // False when the bytes could not be delivered: no printer, a file that does not open or
  // take them, a command that cannot start or has gone away.
  bool write(const uint8_t* bytes, size_t n);
  // Ends the current job: a file is closed, a command gets its end of input and is waited
  // for. False when the command failed (a nonzero exit code or a signal).
  bool finish();

 private:
  bool open();
  bool startCommand();
  std::string target_;
  int fd_ = -1;
  pid_t pid_ = -1;
};

}  // namespace dos
