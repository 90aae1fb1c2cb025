#include "editor/ui/segment.h"

namespace ed {

namespace {
UiParts& Parts() { return seg::PartsAt<UiParts>(seg::kUiAt); }
}  // namespace

UiState& Ui() { return Parts().ui; }
MenuState& Menus() { return Parts().menus; }

}  // namespace ed
