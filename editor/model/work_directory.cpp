/*
 * Asks DOS for the current drive and directory and keeps them in popupDir and editorDir as one
 * lower-case path that ends in a backslash.
 */
#include "editor/model/work_directory.h"

#include <cstring>

#include "editor/base/editor.h"
#include "editor/base/loop_state.h"
#include "runtime/dos_files.h"
#include "runtime/strings.h"

namespace {
const rt::Program& P() { return ed::prog(); }
LoopState& L() { return ed::Loop(); }
}  // namespace

void TakePopupDirectory() {
  LoopState& loop = L();
  char* dir = loop.popupDir;
  uint8_t drive = rt::DosCurrentDrive(P());
  dir[0] = char('a' + drive);
  dir[1] = ':';
  dir[2] = '\\';
  dir[3] = 0;
  // This call counts drives from 1, since 0 means the default drive; on failure the path stays at
  // the drive's root.
  if (rt::DosCurrentDirectory(P(), uint8_t(drive + 1), ed::Near(dir + 3)) != 0) dir[3] = 0;
  dir[3 + 63] = 0;
  size_t n = std::strlen(dir);
  for (size_t i = 0; i < n; ++i) dir[i] = char(rt::ToLower(uint8_t(dir[i])));
  if (dir[n - 1] != '\\') {
    dir[n] = '\\';
    dir[n + 1] = 0;
  }
  std::memcpy(loop.editorDir, loop.popupDir, sizeof loop.editorDir);
}
