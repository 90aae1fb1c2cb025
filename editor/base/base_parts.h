#pragma once
// The editor's data segment, laid out layer by layer from offset 0: the run time's data and the
// configuration area (initialised data) first, then the parts of each layer behind those of the
// layers below it. A layer so finds its own state without knowing any layer above it; the
// whole segment is EditorData (app/editor_data.h).
#include <cstdint>

#include "editor/base/editor.h"
#include "editor/base/config_area.h"
#include "editor/base/key_state.h"
#include "editor/base/loop_state.h"
#include "editor/base/repaint.h"
#include "editor/base/report.h"
#include "runtime/program.h"

struct BaseParts {
  ConfigArea config;
  LoopState loop;
  RepaintState repaint;
  ReportState report;
  KeyState keys;
};

namespace seg {
// A layer's parts at their offset in the data segment.
template <class Parts>
Parts& PartsAt(uint16_t offset) {
  return ed::Far<Parts>(ed::NearPtr(offset));
}
// Behind the run time's data, which the run time finds at offset 0.
inline constexpr uint16_t kBaseAt = uint16_t(sizeof(rt::RuntimeData));
inline BaseParts& Base() { return PartsAt<BaseParts>(kBaseAt); }
}  // namespace seg

// The parts of a layer right behind those of the layer below it: seg::k<Name>At, their offset,
// and seg::<Name>(), the parts themselves.
#define PT_SEGMENT_PARTS(Name, Below)                                                     \
  namespace seg {                                                                         \
  inline constexpr uint16_t k##Name##At = uint16_t(k##Below##At + sizeof(Below##Parts));  \
  inline Name##Parts& Name() { return PartsAt<Name##Parts>(k##Name##At); }                \
  }
