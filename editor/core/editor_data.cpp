// Where each unit's state lies in the data segment.
#include "editor/core/editor_data.h"

#include "editor/block/block.h"
#include "editor/core/config_area.h"
#include "editor/core/editing_loop.h"
#include "editor/core/editor.h"
#include "editor/core/editor_data.h"
#include "editor/core/key_reader.h"
#include "editor/edit/box_drawing.h"
#include "editor/edit/case_fill.h"
#include "editor/edit/edit_state.h"
#include "editor/files/file_ring.h"
#include "editor/files/name_commands.h"
#include "editor/files/picklist.h"
#include "editor/macro/macro_files.h"
#include "editor/screen/painter.h"
#include "editor/screen/video.h"
#include "editor/screen/windows.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/ui/menus.h"
#include "editor/ui/messages.h"

namespace ed {

// Like the accessors below, this finds the segment anew through D() on each call and returns a
// reference into PC memory, so a write changes the editor's state at once. Attach must have run.
ConfigArea& Cfg() { return D().config; }
// Lying in the data segment, its buffers can be handed to DOS through Near, as popupDir is.
LoopState& Loop() { return D().loop; }
KeyState& Keys() { return D().keys; }
LineBuffer& Line() { return D().line; }
FileRingState& Files() { return D().files; }
// The record is embedded in the ring state, so this reference names the same place whichever file
// is current; values needed across a file change must be copied out first.
FileRecord& CurrentFile() { return D().files.current; }
// Returned by value: to change which record is current, assign Files().currentRecord, not this
// result.
FarPtr CurrentFileRecord() { return D().files.currentRecord; }
WindowState& Windows() { return D().windows; }
ScreenState& Screen() { return D().screen; }
PaintState& Paint() { return D().paint; }
UiState& Ui() { return D().ui; }
BlockState& Block() { return D().block; }
EditState& Edit() { return D().edit; }
PickState& Pick() { return D().pick; }
MenuState& Menus() { return D().menus; }
NameCommandState& NameCommands() { return D().nameCommands; }
SearchState& Search() { return D().search; }
BoxDrawState& BoxDraw() { return D().boxDraw; }
FillState& Fill() { return D().fill; }
MacroFileState& MacroFiles() { return D().macroFiles; }

}  // namespace ed
