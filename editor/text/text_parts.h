#pragma once
// The text layer's parts of the data segment, behind those of the layers below it.
#include "editor/base/base_parts.h"
#include "editor/text/block.h"
#include "editor/text/file_ring_state.h"
#include "editor/text/line_store.h"

struct TextParts {
  LineBuffer line;
  FileRingState files;
  BlockState block;
};
PT_SEGMENT_PARTS(Text, Base)
