#include "editor/edit/toggles.h"

#include "editor/edit/edit_context.h"
#include "editor/screen/video.h"

using namespace edit;

uint16_t ToggleInsert() {
  Cfg().InsertMode = !Cfg().InsertMode;
  SetCursorShape(1);
  RepaintStatus();
  return 1;
}

uint16_t ToggleEnterMatching() {
  Cfg().EnterMatching = !Cfg().EnterMatching;
  return 1;
}

uint16_t ToggleBackups() {
  Cfg().MakeBackups = !Cfg().MakeBackups;
  return 1;
}
