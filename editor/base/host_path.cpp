/*
 * Builds the bracketed host path in one shared buffer, or an empty string if the lookup fails.
 */
#include "editor/base/host_path.h"

#include <cstring>

#include "editor/base/editor.h"
#include "editor/base/loop_state.h"
#include "runtime/dos_files.h"

const char* HostPathNote(const char* dosName) {
  char* note = ed::Loop().hostPathNote;
  constexpr size_t kSize = sizeof ed::Loop().hostPathNote;
  constexpr char kOpen[] = " (";
  constexpr size_t kOpenLength = sizeof kOpen - 1;
  // The path behind " (", with room for ")".
  char* path = note + kOpenLength;
  if (rt::DosHostPath(ed::prog(), ed::Near(dosName), ed::Near(path), uint16_t(kSize - kOpenLength - 1)) != 0) {
    note[0] = 0;
    return note;
  }
  // Copies two bytes without kOpen's ending zero, which would overwrite the first character of the
  // path already stored behind them.
  std::memcpy(note, kOpen, kOpenLength);
  size_t n = strnlen(path, kSize - kOpenLength - 1);
  path[n] = ')';
  path[n + 1] = 0;
  return note;
}
