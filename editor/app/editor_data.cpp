// Where each unit's state lies in the data segment.
#include "editor/app/editor_data.h"

#include "editor/text/block.h"
#include "editor/base/config_area.h"
#include "editor/base/repaint.h"
#include "editor/app/editing_loop.h"
#include "editor/base/editor.h"
#include "editor/app/editor_data.h"
#include "editor/ui/key_reader.h"
#include "editor/commands/edit/box_drawing.h"
#include "editor/commands/edit/case_fill.h"
#include "editor/model/edit_state.h"
#include "editor/model/file_ring.h"
#include "editor/commands/files/name_commands.h"
#include "editor/model/picklist.h"
#include "editor/commands/macro/macro_files.h"
#include "editor/display/painter.h"
#include "editor/display/video.h"
#include "editor/display/windows.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/text/text_events.h"
#include "editor/ui/menus.h"
#include "editor/ui/messages.h"

namespace ed {

void Attach(Pc& pc, uint16_t dataSeg) {
  BindDataSegment(pc, dataSeg);
  ListenToText(BlockFollowText);
  ListenToText(WindowsFollowText);
  ListenToText(PaintFollowText);
  ListenToText(MessagesFollowText);
}

EditorData& D() { return *mem().as<EditorData>(Near(DataSegment())); }

ConfigArea& Cfg() { return D().config; }
LoopState& Loop() { return D().loop; }
RepaintState& Repaints() { return D().repaint; }
KeyState& Keys() { return D().keys; }
LineBuffer& Line() { return D().line; }
FileRingState& Files() { return D().files; }
FileRecord& CurrentFile() { return D().files.current; }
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
PrintState& Print() { return D().print; }
BoxDrawState& BoxDraw() { return D().boxDraw; }
FillState& Fill() { return D().fill; }
MacroFileState& MacroFiles() { return D().macroFiles; }

}  // namespace ed
