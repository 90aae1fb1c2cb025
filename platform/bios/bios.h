#pragma once
// The BIOS of the hosted PC. (Being written: this header is a placeholder for its interface.)
#include "platform/pc.h"

namespace bios {

class Bios {
 public:
  explicit Bios(Pc& pc) : pc_(pc) {}
  virtual ~Bios() = default;

 protected:
  Pc& pc_;
};

}  // namespace bios
