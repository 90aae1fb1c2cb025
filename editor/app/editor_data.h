#pragma once
// The editor's data segment: one POD laid over PC memory at offset 0 of its segment, the parts
// of every layer one behind the other (base/base_parts.h). Each unit reaches its own part through
// its accessor (ed::Files(), ed::Paint(), ...), which its layer defines.
#include <cstddef>
#include <type_traits>

#include "editor/commands/command_parts.h"
#include "runtime/program.h"

struct EditorData {
  rt::RuntimeData rt;
  BaseParts base;
  TextParts text;
  DisplayParts display;
  UiParts ui;
  ModelParts model;
  CommandParts commands;
};

static_assert(std::is_standard_layout_v<EditorData> && std::is_trivially_copyable_v<EditorData>);
static_assert(offsetof(EditorData, base) == seg::kBaseAt && offsetof(EditorData, text) == seg::kTextAt && offsetof(EditorData, display) == seg::kDisplayAt &&
              offsetof(EditorData, ui) == seg::kUiAt && offsetof(EditorData, model) == seg::kModelAt &&
              offsetof(EditorData, commands) == seg::kCommandAt);
// The run time's data and the configuration area are initialised data; the rest starts as zeros.
inline constexpr size_t kEditorZeroFrom = offsetof(EditorData, base) + offsetof(BaseParts, loop);

namespace ed {
// Binds the data segment, connects the units that follow the text store's changes and
// sends reports to the editor's own sink.
void Attach(Pc& pc, uint16_t dataSeg);
EditorData& D();
}  // namespace ed
