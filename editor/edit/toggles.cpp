/*
 * Each command flips one configuration option and returns 1, repainting where it needs to.
 */
#include "editor/edit/toggles.h"

#include "editor/edit/edit_context.h"
#include "editor/screen/video.h"

using namespace edit;

uint16_t ToggleInsert() {
  Cfg().InsertMode = !Cfg().InsertMode;
  // Reads InsertMode, so it has to follow the flip.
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

uint16_t ToggleIndent() {
  Cfg().AutoIndent = !Cfg().AutoIndent;
  RepaintStatus();
  return 1;
}

uint16_t ToggleWordwrap() {
  Cfg().WordWrap = !Cfg().WordWrap;
  RepaintStatus();
  return 1;
}

uint16_t ToggleSmartTabs() {
  Cfg().SmartTabs = !Cfg().SmartTabs;
  return 1;
}

uint16_t ToggleTabsOut() {
  Cfg().TabsOut = !Cfg().TabsOut;
  return 1;
}

uint16_t ToggleTabsExpand() {
  // The line is committed under the old setting and loaded again under the new one. A failed
  // commit changes nothing and returns 0.
  if (!CommitLine()) return 0;
  Cfg().TabsExpand = !Cfg().TabsExpand;
  LoadLine();
  RepaintWindow();
  return 1;
}
