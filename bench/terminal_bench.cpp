// What the terminal costs per keystroke: bytes sent for a cursor move and for a full
// repaint, and the time from a key's bytes to its rendered frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/host/key_decoder.h"
#include "platform/host/screen_renderer.h"
#include "platform/memory.h"

namespace {

constexpr uint32_t kBda = 0x400;
constexpr uint32_t kVideo = 0xB8000;
constexpr int kRows = 25, kCols = 80;
constexpr uint8_t kText = 0x17, kCursorLine = 0x1F, kStatus = 0x70;

// An editing screen: a status line and a window of source text with a cursor line.
struct EditScreen {
  Memory mem;
  int line = 1, row = 1;

  EditScreen() {
    mem.wb(kBda + 0x49, 3);
    mem.ww(kBda + 0x4A, kCols);
    mem.wb(kBda + 0x84, kRows - 1);
    mem.wb(kBda + 0x65, 0x29);
    mem.ww(kBda + 0x60, 0x0607);
    write(0, 0, kStatus, std::string(kCols, ' '));
    for (int r = 1; r < kRows; ++r) {
      char text[96];
      std::snprintf(text, sizeof text, "    if (count%02d > limit) { total += count%02d * weight; }", r, r);
      std::string s(text);
      s.resize(kCols, ' ');
      write(r, 0, kText, s);
    }
    status();
    paintAttr(row, kCursorLine);
    cursor();
  }
  void write(int r, int c, uint8_t attr, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
      uint32_t at = kVideo + uint32_t(r * kCols + c + int(i)) * 2;
      mem.wb(at, uint8_t(s[i]));
      mem.wb(at + 1, attr);
    }
  }
  void paintAttr(int r, uint8_t attr) {
    for (int c = 0; c < kCols; ++c) mem.wb(kVideo + uint32_t(r * kCols + c) * 2 + 1, attr);
  }
  void status() {
    char s[32];
    std::snprintf(s, sizeof s, "L %-7d C %-3d", line, 5);
    write(0, 0, kStatus, s);
  }
  void cursor() { mem.ww(kBda + 0x50, uint16_t(row << 8 | 4)); }
  // What a cursor-down does to the screen: the line field, two recoloured rows and the
  // hardware cursor.
  void cursorDown() {
    paintAttr(row, kText);
    row = row % (kRows - 1) + 1;
    ++line;
    paintAttr(row, kCursorLine);
    status();
    cursor();
  }
};

void BM_CursorMoveFrame(benchmark::State& state) {
  EditScreen s;
  ScreenRenderer r;
  r.setTerminalSize(kRows, kCols);
  std::string out;
  r.render(s.mem, out);
  size_t bytes = 0;
  for (auto _ : state) {
    s.cursorDown();
    out.clear();
    r.render(s.mem, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CursorMoveFrame);

void BM_FullRepaint(benchmark::State& state) {
  EditScreen s;
  ScreenRenderer r;
  r.setTerminalSize(kRows, kCols);
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    r.invalidate();
    out.clear();
    r.render(s.mem, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRepaint);

// A key's bytes through the decoder, its effect on the screen (standing in for the
// editor's cursor-down), and the frame that shows it.
void BM_KeyToFrame(benchmark::State& state) {
  EditScreen s;
  ScreenRenderer r;
  r.setTerminalSize(kRows, kCols);
  KeyDecoder d;
  std::string out;
  r.render(s.mem, out);
  uint64_t now = 0;
  for (auto _ : state) {
    d.feed("\x1b[B", now += 100000);
    while (auto ev = d.next()) {
      if (ev->key && ev->key->scan == 0x50) s.cursorDown();
    }
    out.clear();
    r.render(s.mem, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_KeyToFrame);

}  // namespace
