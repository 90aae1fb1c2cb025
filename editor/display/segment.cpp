/*
 * Maps the window, screen and paint state onto one DisplayParts block at a fixed data segment
 * offset.
 */
#include "editor/display/segment.h"

namespace ed {

namespace {
DisplayParts& Parts() { return seg::PartsAt<DisplayParts>(seg::kDisplayAt); }
}  // namespace

WindowState& Windows() { return Parts().windows; }
ScreenState& Screen() { return Parts().screen; }
PaintState& Paint() { return Parts().paint; }

}  // namespace ed
