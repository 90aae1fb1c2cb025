#pragma once
// libvterm fed every byte, as a terminal would be: the reference for the screen shadow.
#include <vterm.h>

#include <algorithm>
#include <string>

// libvterm fed every byte: what the shadow must show.
// A colour as the shadow's cells give it: -1 default, an index, or 0x1000000 | RGB.
inline int vtermColour(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return 0x1000000 | c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue;
}

struct VtermReference {
  VTerm* vt;
  VTermScreen* screen;
  int rows, cols;
  VtermReference(int r, int c) : rows(r), cols(c) {
    vt = vterm_new(r, c);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, [](const char*, size_t, void*) {}, nullptr);
    screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
  }
  ~VtermReference() { vterm_free(vt); }
  void feed(const std::string& s) { vterm_input_write(vt, s.data(), s.size()); }
  // Like xterm and tmux, a resize gives the screen its full scroll region back; the
  // cursor stays where it was, within the screen.
  void resize(int r, int c) {
    VTermPos p = cursor();
    feed("\x1b[r\x1b[" + std::to_string(p.row + 1) + ";" + std::to_string(p.col + 1) + "H");
    rows = r;
    cols = c;
    vterm_set_size(vt, r, c);
    p = cursor();  // on the screen, as a terminal keeps it
    feed("\x1b[" + std::to_string(p.row + 1) + ";" + std::to_string(p.col + 1) + "H");
  }
  std::u32string text(int row, int col) {
    VTermScreenCell c;
    vterm_screen_get_cell(screen, VTermPos{row, col}, &c);
    std::u32string s;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) s += char32_t(c.chars[i]);
    return s;
  }
  VTermScreenCell raw(int row, int col) {
    VTermScreenCell c;
    vterm_screen_get_cell(screen, VTermPos{row, col}, &c);
    return c;
  }
  // On the screen: libvterm can leave its cursor a row above it.
  VTermPos cursor() {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &p);
    p.row = std::clamp(p.row, 0, rows - 1);
    p.col = std::clamp(p.col, 0, cols - 1);
    return p;
  }
};

