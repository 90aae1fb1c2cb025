#pragma once
// DOS's memory blocks, program segment prefixes, environments and programs. (Being written:
// this header is the interface the rest of DOS uses.)
#include "platform/dos/dos.h"

namespace dos {

class Processes {
 public:
  explicit Processes(Dos& dos) : dos_(dos) {}
  void install() {}

  // Ends the current program (type: 0 normal, 1 Ctrl-C, 2 critical error, 3 resident) and
  // unwinds to the EXEC that started it.
  [[noreturn]] void terminateCurrent(uint8_t code, uint8_t type);

 private:
  Dos& dos_;
};

}  // namespace dos
