#include "platform/dos/processes.h"

namespace dos {
void Processes::terminateCurrent(uint8_t, uint8_t) { dos_.pc().fault("terminate: not yet"); }
}  // namespace dos
