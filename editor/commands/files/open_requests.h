#pragma once
// Files the host hands the resident editor (`pt --open`, `pt --wait` in its shell): taken
// when the editor waits for a command or pops up, and added as the EditFile prompt adds them,
// the first made current. The host hears what came of each request (whether its files
// loaded, the error shown when not, the numbers of its files) and of each file that leaves
// the ring, so that a caller waiting for its files learns when they are done with.
#include <cstdint>

#include "editor/text/text_events.h"
#include "platform/little_endian.h"
#include "runtime/dos_files.h"

inline constexpr uint16_t kOpenRequestFiles = 64;

struct OpenRequestState {
  char list[rt::kOpenListBytes];        // the names of the request being taken
  char message[rt::kOpenMessageBytes];  // the first error shown while it was
  Le16 files[kOpenRequestFiles];        // the numbers of its files
  Le16 fileCount;
};

namespace ed {
OpenRequestState& OpenRequests();  // in the data segment
}  // namespace ed

// Takes every request that waits; true when one was, the screen then to be painted anew.
bool TakeOpenRequests();
// A text listener: the host hears of each file that leaves the ring.
void OpenRequestsFollowRing(const TextEvent& event);
