/*
 * Resolves each accessor to a member of the one BaseParts block at seg::kBaseAt, so callers share
 * the same state.
 */
#include "editor/base/segment.h"

namespace ed {

namespace {
BaseParts& Parts() { return seg::PartsAt<BaseParts>(seg::kBaseAt); }
}  // namespace

ConfigArea& Cfg() { return Parts().config; }
LoopState& Loop() { return Parts().loop; }
RepaintState& Repaints() { return Parts().repaint; }
ReportState& Reports() { return Parts().report; }
KeyState& Keys() { return Parts().keys; }

}  // namespace ed
