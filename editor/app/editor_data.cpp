// The data segment attached: the accessors of every layer answer for it.
#include "editor/app/editor_data.h"

#include "editor/base/editor.h"
#include "editor/display/painter.h"
#include "editor/display/windows.h"
#include "editor/model/window_ring.h"
#include "editor/text/block.h"
#include "editor/commands/files/open_requests.h"
#include "editor/text/text_events.h"
#include "editor/ui/messages.h"

namespace ed {

// The accessors resolve against the segment bound here, so start-up and both kernel entries call
// this before they touch editor state.
void Attach(Pc& pc, uint16_t dataSeg) {
  BindDataSegment(pc, dataSeg);
  SetReportSink(ShowReport);
  ListenToText(BlockFollowText);
  ListenToText(WindowsFollowText);
  ListenToText(WindowsFollowRing);
  ListenToText(PaintFollowText);
  ListenToText(MessagesFollowText);
  ListenToText(OpenRequestsFollowRing);
}

// EditorData starts at offset 0 of the bound segment, so the reference is meaningful only after
// Attach has run.
EditorData& D() { return Far<EditorData>(NearPtr(0)); }

}  // namespace ed
