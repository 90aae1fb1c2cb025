/*
 * Hands out references into one shared CommandParts block at seg::kCommandAt, so all callers work
 * on the same state.
 */
#include "editor/commands/segment.h"

namespace ed {

namespace {
CommandParts& Parts() { return seg::PartsAt<CommandParts>(seg::kCommandAt); }
}  // namespace

NameCommandState& NameCommands() { return Parts().nameCommands; }
BoxDrawState& BoxDraw() { return Parts().boxDraw; }
FillState& Fill() { return Parts().fill; }
MacroFileState& MacroFiles() { return Parts().macroFiles; }

}  // namespace ed
