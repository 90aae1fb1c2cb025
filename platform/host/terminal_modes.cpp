/*
 * Follows the control sequences a program writes, keeps the modes that result from them, and turns
 * those modes back into bytes on request. sequence() sorts each sequence into csi() or esc(),
 * which update the fields, while control() follows the character set shifts. restoreMainScreen()
 * and restore() only read that state. No partial input is kept between calls, so a sequence has to
 * arrive whole. alternate_ selects which of the two kitty stacks a keyboard sequence changes, so
 * screen switches must be fed in their original order with the rest.
 */
#include "platform/host/terminal_modes.h"

#include <algorithm>

namespace {

// DEC private modes worth giving back: cursor keys, screen reverse, origin, autowrap,
// X10 mouse, cursor blink and visibility, keypad, left/right margins, the mouse modes
// and encodings, focus events, alternate scroll, meta keys, bracketed paste.
constexpr int kPrivateModes[] = {1,    5,    6,    7,    9,    12,   25,   66,   69,   1000, 1001,
                                 1002, 1003, 1004, 1005, 1006, 1007, 1015, 1016, 1034, 1036, 2004};
constexpr int kAnsiModes[] = {4, 20};  // insert, automatic newline
// Bounds each keyboard stack, so a program that keeps pushing without popping cannot make it grow.
constexpr size_t kKittyDepth = 16;

// The numeric parameters of a CSI sequence; a missing one is -1.
struct Params {
  // Only the entries below count hold a value.
  int value[16];
  int count = 0;
};

// A colon separates like a semicolon: "5;;7" gives 5, -1, 7, and an empty body gives count 0.
// Clamping after each digit keeps the multiplication from overflowing on long digit runs;
// parameters past the sixteenth are dropped.
Params parseParams(const uint8_t* p, size_t n) {
  Params out;
  int current = -1;
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = p[i];
    if (c >= '0' && c <= '9') {
      current = (current < 0 ? 0 : current) * 10 + (c - '0');
      if (current > 65535) current = 65535;
      any = true;
    } else if (c == ';' || c == ':') {
      if (out.count < 16) out.value[out.count++] = current;
      current = -1;
      any = true;
    }
  }
  if (any && out.count < 16) out.value[out.count++] = current;
  return out;
}

void appendNumber(std::string& out, int v) { out += std::to_string(v); }

}  // namespace

int TerminalModes::privateMode(int mode) const {
  for (const ModeValue& m : private_) {
    if (m.mode == mode) return m.value;
  }
  return -1;
}

int TerminalModes::ansiMode(int mode) const {
  for (const ModeValue& m : ansi_) {
    if (m.mode == mode) return m.value;
  }
  return -1;
}

// Compares with the rows given now, since the screen may have changed size after the region was
// set: 1 to 24 counts as a region on 50 rows but not on 24.
bool TerminalModes::regionSet(int rows) const {
  return region_ && !(regionTop_ == 1 && regionBottom_ == rows);
}

void TerminalModes::control(uint8_t c) {
  if (c == 0x0E) shiftOut_ = true;
  if (c == 0x0F) shiftOut_ = false;
}

void TerminalModes::sequence(const uint8_t* bytes, size_t n, int rows) {
  if (n < 2 || bytes[0] != 0x1B) return;
  if (bytes[1] == '[') {
    csi(bytes + 2, n - 2, rows);
  } else {
    esc(bytes + 1, n - 1);
  }
}

void TerminalModes::esc(const uint8_t* p, size_t n) {
  if (n == 1) {
    switch (p[0]) {
      case '=': keypad_ = true; break;
      case '>': keypad_ = false; break;
      case 'c': reset(); break;
      default: break;
    }
  } else if (n == 2 && (p[0] == '(' || p[0] == ')')) {
    charsets_[p[0] == '(' ? 0 : 1] = char(p[1]);
  }
}

void TerminalModes::setPrivate(int mode, bool on) {
  if (mode == 1049 || mode == 1047 || mode == 47) {
    // The screen switch stays out of private_, so restore() never replays it. Switching back keeps
    // alternateMode_ at the mode last used to enter.
    alternate_ = on;
    if (on) alternateMode_ = mode;
    return;
  }
  // A mode outside the list is not recorded, so privateMode() keeps answering -1 for it.
  if (std::find(std::begin(kPrivateModes), std::end(kPrivateModes), mode) == std::end(kPrivateModes)) return;
  // The latest change last: of modes that exclude each other (the mouse modes), the one
  // set last wins when they are put back.
  private_.erase(std::remove_if(private_.begin(), private_.end(), [&](const ModeValue& m) { return m.mode == mode; }),
                 private_.end());
  private_.push_back({mode, int8_t(on)});
}

// Splits the bytes after "ESC [" into leader, parameters, intermediates and final byte. For
// "?1049h" the leader is '?', the body "1049" and the final byte 'h'.
void TerminalModes::csi(const uint8_t* p, size_t n, int rows) {
  if (n == 0) return;
  uint8_t final = p[n - 1];
  uint8_t leader = (p[0] >= 0x3C && p[0] <= 0x3F) ? p[0] : 0;
  const uint8_t* body = p + (leader ? 1 : 0);
  size_t bodyLen = n - 1 - (leader ? 1 : 0);
  uint8_t intermediate = 0;
  // Intermediates sit between the parameters and the final byte, so they are peeled off the end:
  // "2 q" leaves the body "2" and a space as intermediate.
  while (bodyLen > 0 && body[bodyLen - 1] >= 0x20 && body[bodyLen - 1] <= 0x2F) {
    intermediate = body[--bodyLen];
  }
  Params a = parseParams(body, bodyLen);
  auto arg = [&](int i, int def) { return i < a.count && a.value[i] >= 0 ? a.value[i] : def; };

  if ((final == 'h' || final == 'l') && !intermediate) {
    bool on = final == 'h';
    for (int i = 0; i < a.count; ++i) {
      if (a.value[i] < 0) continue;
      if (leader == '?') {
        setPrivate(a.value[i], on);
      } else if (!leader && std::find(std::begin(kAnsiModes), std::end(kAnsiModes), a.value[i]) != std::end(kAnsiModes)) {
        auto it = std::find_if(ansi_.begin(), ansi_.end(), [&](const ModeValue& m) { return m.mode == a.value[i]; });
        if (it == ansi_.end()) {
          ansi_.push_back({a.value[i], int8_t(on)});
        } else {
          it->value = on;
        }
      }
    }
  } else if (final == 'r' && !leader && !intermediate) {
    // As libvterm takes it: bounded by the screen, and an inverted region
    // is the full screen.
    int top = std::min(std::max(a.count > 0 && a.value[0] >= 0 ? a.value[0] : 1, 1), rows);
    int bottom = a.count > 1 && a.value[1] >= 0 ? std::min(a.value[1], rows) : rows;
    // On 24 rows, "5;40" becomes 5 to 24, while "20;10" becomes 1 to 24 and so counts as no
    // region.
    if (bottom < top) {
      top = 1;
      bottom = rows;
    }
    region_ = !(top == 1 && bottom == rows);
    regionTop_ = top;
    regionBottom_ = bottom;
  } else if (final == 'u' && !intermediate) {
    std::vector<int>& stack = kitty_[alternate_ ? 1 : 0];
    if (leader == '>') {
      if (stack.size() == kKittyDepth) stack.erase(stack.begin());
      stack.push_back(arg(0, 0));
    } else if (leader == '<') {
      int count = arg(0, 1);
      while (count-- > 0 && !stack.empty()) stack.pop_back();
    } else if (leader == '=') {
      int flags = arg(0, 0), how = arg(1, 1);
      // An empty stack gets a 0 entry so that there is a top to change. From a top of 5, "=2;2u"
      // gives 7 and "=1;3u" gives 4; an unknown third way leaves it alone.
      if (stack.empty()) stack.push_back(0);
      int& top = stack.back();
      top = how == 1 ? flags : how == 2 ? (top | flags) : how == 3 ? (top & ~flags) : top;
    }
  } else if (final == 'm' && leader == '>' && !intermediate) {
    if (arg(0, -1) == 4) modifyOtherKeys_ = arg(1, 0);
  } else if (final == 'q' && intermediate == ' ' && !leader) {
    cursorStyle_ = arg(0, 0);
  } else if (final == 'p' && intermediate == '!' && !leader) {
    // Soft reset: the modes a terminal puts back to their defaults on DECSTR.
    for (int m : {1, 6, 25}) {
      // Only modes the program has touched are recorded again, so the others stay at -1. Of the
      // three, the visible cursor (25) is the one whose default is on.
      if (privateMode(m) >= 0) setPrivate(m, m == 25);
    }
    for (ModeValue& m : ansi_) m.value = 0;
    keypad_ = false;
    charsets_[0] = charsets_[1] = 'B';
    shiftOut_ = false;
  }
}

// Unlike the soft reset, this forgets the recorded modes, so restore() writes nothing for them.
// The region's rows may stay stale because region_ guards their use.
void TerminalModes::reset() {
  private_.clear();
  ansi_.clear();
  alternate_ = false;
  keypad_ = false;
  kitty_[0].clear();
  kitty_[1].clear();
  modifyOtherKeys_ = -1;
  cursorStyle_ = 0;
  region_ = false;
  charsets_[0] = charsets_[1] = 'B';
  shiftOut_ = false;
}

void TerminalModes::restoreMainScreen(std::string& out) const {
  // Pushed oldest first, so the program's later pops uncover the same flags as before.
  for (int flags : kitty_[0]) {
    out += "\x1b[>";
    appendNumber(out, flags);
    out += 'u';
  }
}

void TerminalModes::restore(std::string& out, bool keyboardStack) const {
  if (alternate_ && keyboardStack) {
    for (int flags : kitty_[1]) {
      out += "\x1b[>";
      appendNumber(out, flags);
      out += 'u';
    }
  }
  // Setting the region or origin mode moves the cursor home, so the caller has to place the cursor
  // after these bytes.
  if (region_) {
    out += "\x1b[";
    appendNumber(out, regionTop_);
    out += ';';
    appendNumber(out, regionBottom_);
    out += 'r';
  }
  for (const ModeValue& m : private_) {
    out += "\x1b[?";
    appendNumber(out, m.mode);
    out += m.value ? 'h' : 'l';
  }
  for (const ModeValue& m : ansi_) {
    out += "\x1b[";
    appendNumber(out, m.mode);
    out += m.value ? 'h' : 'l';
  }
  // Written in both states, since keypad_ has no "never set" value.
  out += keypad_ ? "\x1b=" : "\x1b>";
  // An explicit 0 is written too; only -1 leaves the terminal's own setting alone.
  if (modifyOtherKeys_ >= 0) {
    out += "\x1b[>4;";
    appendNumber(out, modifyOtherKeys_);
    out += 'm';
  }
  if (cursorStyle_ != 0) {
    out += "\x1b[";
    appendNumber(out, cursorStyle_);
    out += " q";
  }
  if (charsets_[0] != 'B') {
    out += "\x1b(";
    out += charsets_[0];
  }
  if (charsets_[1] != 'B') {
    out += "\x1b)";
    out += charsets_[1];
  }
  if (shiftOut_) out += '\x0e';
}
