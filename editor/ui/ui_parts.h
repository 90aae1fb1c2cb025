#pragma once
// The ui layer's parts of the data segment, behind those of the layers below it.
#include "editor/display/display_parts.h"
#include "editor/ui/menus.h"
#include "editor/ui/messages.h"

struct UiParts {
  UiState ui;
  MenuState menus;
};
PT_SEGMENT_PARTS(Ui, Display)
