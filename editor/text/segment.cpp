/*
 * Overlays TextParts on the data segment at kTextAt, so the references returned here reach shared
 * live state, not copies.
 */
#include "editor/text/segment.h"

namespace ed {

namespace {
TextParts& Parts() { return seg::PartsAt<TextParts>(seg::kTextAt); }
}  // namespace

LineBuffer& Line() { return Parts().line; }
FileRingState& Files() { return Parts().files; }
FileRecord& CurrentFile() { return Parts().files.current; }
FarPtr CurrentFileRecord() { return Parts().files.currentRecord; }
BlockState& Block() { return Parts().block; }

}  // namespace ed
