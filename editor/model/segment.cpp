/*
 * Hands out references to the model layer's states inside the data segment.
 */
#include "editor/model/segment.h"

namespace ed {

namespace {
// The offset is computed from UiParts' size, so growth there moves all four states.
ModelParts& Parts() { return seg::PartsAt<ModelParts>(seg::kModelAt); }
}  // namespace

EditState& Edit() { return Parts().edit; }
PickState& Pick() { return Parts().pick; }
SearchState& Search() { return Parts().search; }
PrintState& Print() { return Parts().print; }

}  // namespace ed
