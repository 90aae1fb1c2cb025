// What a keystroke costs through the editor's own painter: the bytes sent to the terminal and
// the time from the command to its rendered frame, for a cursor move to the next line and for
// a full repaint of a window of text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_editor.h"

namespace {

// 200 lines of C, the cursor on line 1.
struct Editor : BenchEditor {
  Editor()
      : BenchEditor(200, [](int i) {
          char text[96];
          int n = std::snprintf(text, sizeof text,
                                "    if (count%03d > limit) { total += count%03d * weight; }", i, i);
          return std::string(text, size_t(n));
        }) {}

  // A cursor move to the next line as the movement commands make it, inside the window.
  void lineDown() {
    FileRecord& f = ed::D().text.files.current;
    if (!LineDown()) {
      MoveToLine(1);
      f.rowInWindow = 1;
      RequestRepaint(Repaint::Window);
      return;
    }
    if (f.rowInWindow < ed::D().display.windows.current.height) {
      ++f.rowInWindow;
    } else {
      RequestRepaint(Repaint::Window);
    }
  }
};

void BM_EditorCursorDown(benchmark::State& state) {
  Editor e;
  size_t bytes = 0, frames = 0;
  for (auto _ : state) {
    e.lineDown();
    PaintWindow();
    bytes += e.frame();
    ++frames;
  }
  state.counters["bytes_per_frame"] = double(bytes) / double(frames);
}
BENCHMARK(BM_EditorCursorDown);

void BM_EditorFullRepaint(benchmark::State& state) {
  Editor e;
  size_t bytes = 0, frames = 0;
  for (auto _ : state) {
    e.fullPaint();
    e.renderer.invalidate();
    bytes += e.frame();
    ++frames;
  }
  state.counters["bytes_per_frame"] = double(bytes) / double(frames);
}
BENCHMARK(BM_EditorFullRepaint);

}  // namespace
