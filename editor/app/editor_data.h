#pragma once
// The editor's data segment: one POD laid over PC memory at offset 0 of its segment. The run
// time's data and the configuration area are initialised data; everything behind them starts
// as zeros. Each unit reaches its own part through its accessor (ed::Files(), ed::Paint(), ...).
#include <cstddef>
#include <type_traits>

#include "editor/text/block.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/base/repaint.h"
#include "editor/app/editing_loop.h"
#include "editor/ui/key_reader.h"
#include "editor/commands/edit/box_drawing.h"
#include "editor/commands/edit/case_fill.h"
#include "editor/model/edit_state.h"
#include "editor/model/file_ring.h"
#include "editor/commands/files/name_commands.h"
#include "editor/model/picklist.h"
#include "editor/commands/macro/macro_files.h"
#include "editor/model/printer.h"
#include "editor/display/painter.h"
#include "editor/display/video.h"
#include "editor/display/windows.h"
#include "editor/model/search_state.h"
#include "editor/text/line_store.h"
#include "editor/ui/menus.h"
#include "editor/ui/messages.h"
#include "runtime/program.h"

struct EditorData {
  rt::RuntimeData rt;
  ConfigArea config;
  // Zero-filled from here.
  LoopState loop;
  RepaintState repaint;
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

namespace ed {
// Binds the data segment and connects the units that follow the text store's changes.
void Attach(Pc& pc, uint16_t dataSeg);
EditorData& D();
}  // namespace ed
