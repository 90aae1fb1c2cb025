#pragma once
// The display layer's parts of the data segment, behind those of the layers below it.
#include "editor/text/text_parts.h"
#include "editor/display/painter.h"
#include "editor/display/video.h"
#include "editor/display/windows.h"

struct DisplayParts {
  WindowState windows;
  ScreenState screen;
  PaintState paint;
};
PT_SEGMENT_PARTS(Display, Text)
