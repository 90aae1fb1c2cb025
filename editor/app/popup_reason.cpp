/*
 * Builds a status message of at most 79 characters: names stripped of their paths are added while
 * they fit between two fixed texts, and the rest become a count.
 */
#include "editor/app/popup_reason.h"

#include <cstdio>
#include <cstring>

#include "editor/base/report.h"
#include "editor/model/file_ring.h"
#include "kernel/service.h"

namespace {

constexpr char kShellEnded[] = "Shell ended. Unsaved: ";
constexpr char kEndsPt[] = " - save or quit them to end pt";
constexpr size_t kMessageRoom = 79;
// The names shown at most; " and 99 more" for the others.
constexpr uint16_t kNamesShown = 8;
constexpr size_t kMoreRoom = 12;

// A file's name without its drive and directories.
const char* BaseName(const char* name) {
  const char* base = name;
  for (const char* c = name; *c; ++c) {
    if (*c == '\\' || *c == ':') base = c + 1;
  }
  return base;
}

}  // namespace

void TellWhyUp(uint8_t popupCode) {
  if (popupCode != kernel::kPopupShellEnded) return;
  const char* names[kNamesShown];
  uint16_t count = UnsavedFiles(names, kNamesShown);
  if (count == 0) return;
  char list[kMessageRoom + 1] = {};
  // 79 - 22 - 30 leaves 27 characters for the names.
  const size_t room = kMessageRoom - (sizeof kShellEnded - 1) - (sizeof kEndsPt - 1);
  size_t length = 0;
  uint16_t shown = 0;
  for (; shown < count && shown < kNamesShown; ++shown) {
    const char* base = BaseName(names[shown]);
    size_t need = (shown ? 2 : 0) + std::strlen(base);
    // While more files follow, 12 characters stay free, so the closing count still fits wherever
    // the loop stops; the last file may use them.
    size_t reserve = shown + 1 < count ? kMoreRoom : 0;
    if (length + need + reserve > room) {
      if (shown != 0) break;
      // Cut to 15 characters when other files follow, to 27 when it is the only one.
      need = room - reserve;  // one long name: as much of it as there is room for
    }
    if (shown) std::memcpy(list + length, ", ", 2);
    // No terminator is copied; the zeroed array supplies it.
    std::memcpy(list + length + (shown ? 2 : 0), base, need - (shown ? 2 : 0));
    length += need;
  }
  if (shown < count) std::snprintf(list + length, sizeof list - length, " and %u more", unsigned(count - shown));
  ReportStatus(ComposeMessage({kShellEnded, list, kEndsPt}));
}
