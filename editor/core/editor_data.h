#pragma once
// The editor's data segment: one POD laid over PC memory at offset 0 of its segment. The run
// time's data and the configuration area are initialised data; everything behind them starts
// as zeros. Each unit reaches its own part through its accessor (ed::Files(), ed::Paint(), ...).
#include <cstddef>
#include <type_traits>

#include "editor/block/block.h"
#include "editor/core/config_area.h"
#include "editor/core/editing_loop.h"
#include "editor/core/key_reader.h"
#include "editor/edit/box_drawing.h"
#include "editor/edit/case_fill.h"
#include "editor/edit/edit_state.h"
#include "editor/files/file_ring.h"
#include "editor/files/name_commands.h"
#include "editor/files/picklist.h"
#include "editor/macro/macro_files.h"
#include "editor/print/printer.h"
#include "editor/screen/painter.h"
#include "editor/screen/video.h"
#include "editor/screen/windows.h"
#include "editor/search/search_state.h"
#include "editor/text/line_store.h"
#include "editor/ui/menus.h"
#include "editor/ui/messages.h"
#include "runtime/program.h"

struct EditorData {
  rt::RuntimeData rt;
  ConfigArea config;
  // Zero-filled from here.
  LoopState loop;
  KeyState keys;
  LineBuffer line;
  FileRingState files;
  WindowState windows;
  ScreenState screen;
  PaintState paint;
  UiState ui;
  BlockState block;
  EditState edit;
  PickState pick;
  MenuState menus;
  NameCommandState nameCommands;
  SearchState search;
  PrintState print;
  BoxDrawState boxDraw;
  FillState fill;
  MacroFileState macroFiles;
};

static_assert(std::is_standard_layout_v<EditorData> && std::is_trivially_copyable_v<EditorData>);
inline constexpr size_t kEditorZeroFrom = offsetof(EditorData, loop);
