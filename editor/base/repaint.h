#pragma once
// The repaints that commands ask for and the painter carries out at its next paint.
#include <cstdint>

struct RepaintState {
  uint8_t windowRepaint;
  uint8_t lineRepaint;
  uint8_t statusRepaint;
  uint8_t keepMessage;
};

namespace ed {
RepaintState& Repaints();  // in the data segment
}  // namespace ed

enum class Repaint : uint8_t {
  Window,       // every text row of the current window
  CursorLine,   // the cursor line's row
  Status,       // the whole status line
  KeepMessage,  // the next status paint leaves the message on the status line standing
  Everything,   // the status line and every text row; a message kept so far goes
};
// Noted for the next paint of the current window.
void RequestRepaint(Repaint what);
