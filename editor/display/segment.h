#pragma once
// The display layer's parts of the data segment, behind those of the layers below.
#include <cstdint>

#include "editor/text/segment.h"
#include "editor/display/painter.h"
#include "editor/display/video.h"
#include "editor/display/windows.h"

struct DisplayParts {
  WindowState windows;
  ScreenState screen;
  PaintState paint;
};

namespace seg {
inline constexpr uint16_t kDisplayAt = uint16_t(kTextAt + sizeof(TextParts));
}  // namespace seg
