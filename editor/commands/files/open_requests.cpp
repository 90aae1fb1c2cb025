#include "editor/commands/files/open_requests.h"

#include <cstring>

#include "editor/base/editor.h"
#include "editor/base/repaint.h"
#include "editor/commands/command_parts.h"
#include "editor/commands/files/edit_files.h"
#include "editor/text/file_record.h"
#include "editor/ui/messages.h"

namespace {

OpenRequestState& S() { return ed::OpenRequests(); }

// Shown when a request's names made no file current and no error box said why (the user
// left the picklist of a directory named).
constexpr char kNothingOpened[] = "No file opened.";

void NoteFile(uint16_t fileNumber) {
  OpenRequestState& s = S();
  if (s.fileCount < kOpenRequestFiles) {
    s.files[s.fileCount] = fileNumber;
    s.fileCount += 1;
  }
}

// The first error of the request is the one its caller is told.
void NoteError(const char* text) {
  OpenRequestState& s = S();
  if (s.message[0] != 0) return;
  std::strncpy(s.message, text, sizeof s.message - 1);
  s.message[sizeof s.message - 1] = 0;
}

}  // namespace

bool TakeOpenRequests() {
  const rt::Program& p = ed::prog();
  OpenRequestState& s = S();
  bool took = false;
  for (;;) {
    uint16_t request = 0;
    if (rt::DosHostTakeOpenRequest(p, ed::Near(s.list), &request) != 0 || request == 0) break;
    s.list[sizeof s.list - 1] = 0;
    s.message[0] = 0;
    s.fileCount = 0;
    ErrorWatch before = WatchErrors(NoteError);
    int16_t status = EditFiles(s.list, true, NoteFile);
    WatchErrors(before);
    if (status != 0 && s.message[0] == 0) NoteError(kNothingOpened);
    rt::DosHostOpenRequestTaken(p, request, s.message[0] == 0, ed::Near(s.message), ed::Near(s.files),
                                s.fileCount);
    took = true;
  }
  if (took) RequestRepaint(Repaint::Everything);
  return took;
}

void OpenRequestsFollowRing(const TextEvent& event) {
  if (event.change != TextChange::FileLeaving) return;
  rt::DosHostFileLetGo(ed::prog(), FileRecordAt(event.fileRecord).fileNumber);
}

namespace ed {
OpenRequestState& OpenRequests() { return seg::Command().openRequests; }
}  // namespace ed
