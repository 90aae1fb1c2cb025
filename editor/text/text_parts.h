#pragma once
// The text layer's parts of the data segment, behind those of the layers below it.
#include "editor/base/base_parts.h"
#include "editor/text/block.h"
#include "editor/text/file_ring_state.h"
#include "editor/text/line_store.h"
#include "editor/text/text_encoding.h"

struct TextParts {
  LineBuffer line;
  FileRingState files;
  BlockState block;
  StandIns standIns;
  Le32 edits;  // see TextEdits()
};
PT_SEGMENT_PARTS(Text, Base)
