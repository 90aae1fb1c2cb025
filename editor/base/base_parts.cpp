/*
 * Finds the loop and key state inside the bound data segment.
 */
#include "editor/base/base_parts.h"

namespace ed {

LoopState& Loop() { return seg::Base().loop; }
KeyState& Keys() { return seg::Base().keys; }

}  // namespace ed
