#pragma once
// The model layer's parts of the data segment, behind those of the layers below it.
#include "editor/ui/ui_parts.h"
#include "editor/model/edit_state.h"
#include "editor/model/picklist.h"
#include "editor/model/printer.h"
#include "editor/model/saver.h"
#include "editor/model/search_state.h"

struct ModelParts {
  EditState edit;
  PickState pick;
  SearchState search;
  PrintState print;
  SaveState save;
};
PT_SEGMENT_PARTS(Model, Ui)
