#pragma once
// The model layer's parts of the data segment, behind those of the layers below.
#include <cstdint>

#include "editor/ui/segment.h"
#include "editor/model/edit_state.h"
#include "editor/model/picklist.h"
#include "editor/model/printer.h"
#include "editor/model/search_state.h"

struct ModelParts {
  EditState edit;
  PickState pick;
  SearchState search;
  PrintState print;
};

namespace seg {
inline constexpr uint16_t kModelAt = uint16_t(kUiAt + sizeof(UiParts));
}  // namespace seg
