#pragma once
// DOS's memory blocks, program segment prefixes, environments and programs. (Being written:
// this header is the interface the rest of DOS uses.)
#include "platform/dos/dos.h"

namespace dos {

class Processes {
 public:
  explicit Processes(Dos& dos) : dos_(dos) {}
  void install();

 private:
  Dos& dos_;
};

}  // namespace dos
