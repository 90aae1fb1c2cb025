#pragma once
// The text layer's parts of the data segment, behind those of the layers below.
#include <cstdint>

#include "editor/base/segment.h"
#include "editor/text/block.h"
#include "editor/text/file_ring_state.h"
#include "editor/text/line_store.h"

struct TextParts {
  LineBuffer line;
  FileRingState files;
  BlockState block;
};

namespace seg {
inline constexpr uint16_t kTextAt = uint16_t(kBaseAt + sizeof(BaseParts));
}  // namespace seg
