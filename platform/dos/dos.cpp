#include "platform/dos/dos.h"

#include "platform/dos/file_system.h"
#include "platform/dos/processes.h"

namespace dos {

Dos::Dos(Pc& pc, const DosConfig& config) : pc_(pc), config_(config) {}
Dos::~Dos() = default;

void Dos::setFunction(uint8_t ah, Function fn) { functions_[ah] = std::move(fn); }

void Dos::registerProgram(NativeProgram program) {
  std::string name = program.name;
  programs_[name] = std::move(program);
}

const NativeProgram* Dos::findProgram(const std::string& upperName) const {
  auto it = programs_.find(upperName);
  return it == programs_.end() ? nullptr : &it->second;
}

}  // namespace dos
