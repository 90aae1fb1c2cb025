#pragma once
// The ui layer's parts of the data segment, behind those of the layers below.
#include <cstdint>

#include "editor/display/segment.h"
#include "editor/ui/menus.h"
#include "editor/ui/messages.h"

struct UiParts {
  UiState ui;
  MenuState menus;
};

namespace seg {
inline constexpr uint16_t kUiAt = uint16_t(kDisplayAt + sizeof(DisplayParts));
}  // namespace seg
