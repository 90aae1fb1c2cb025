/*
 * Gives access to the edit and search states in the data segment.
 */
#include "editor/model/model_parts.h"

namespace ed {

EditState& Edit() { return seg::Model().edit; }
SearchState& Search() { return seg::Model().search; }

}  // namespace ed
