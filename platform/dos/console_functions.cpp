#include "platform/dos/dos.h"

namespace dos {
void installConsoleFunctions(Dos&) {}
}  // namespace dos
