#include "platform/dos/dos.h"

namespace dos {
void installSystemFunctions(Dos&) {}
}  // namespace dos
