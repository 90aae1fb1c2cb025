#pragma once
// The commands layer's parts of the data segment, behind those of the layers below it.
#include "editor/model/model_parts.h"
#include "editor/commands/edit/box_drawing.h"
#include "editor/commands/edit/case_fill.h"
#include "editor/commands/files/name_commands.h"
#include "editor/commands/files/open_requests.h"
#include "editor/commands/macro/macro_files.h"
#include "editor/commands/shell/shell_plan.h"

struct CommandParts {
  NameCommandState nameCommands;
  BoxDrawState boxDraw;
  FillState fill;
  MacroFileState macroFiles;
  ShellState shell;
  OpenRequestState openRequests;
};
PT_SEGMENT_PARTS(Command, Model)
