// What a keystroke costs through the editor's own painter: the bytes sent to the terminal and
// the time from the command to its rendered frame, for a cursor move to the next line and for
// a full repaint of a window of text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/core/editor.h"
#include "editor/core/editor_data.h"
#include "platform/boot.h"
#include "platform/dos/file_system.h"
#include "platform/host/headless_host.h"
#include "platform/host/screen_renderer.h"
#include "platform/settings.h"
#include "runtime/far_heap.h"

namespace {

// The editor attached to a booted PC, popped up with one window over a file of 200 lines.
struct Editor {
  HeadlessHost host;
  Pc pc{host};
  std::string dir;
  ScreenRenderer renderer;
  std::string out;

  Editor() {
    char pattern[] = "/tmp/pt-bench-XXXXXX";
    dir = mkdtemp(pattern);
    PcSettings s;
    s.dos.drives.roots = {{'C', dir}, {'D', "/"}};
    bootPc(pc, s);
    pc.dos()->files().setCurrentFromHost(dir);
    uint16_t codeParas = 0x20, heapParas = 0x2000;
    uint16_t dataParas = uint16_t((sizeof(EditorData) + 15) / 16);
    Regs r;
    r.ax = 0x4800;
    r.bx = uint16_t(codeParas + dataParas + heapParas);
    pc.Int(0x21, r);
    uint16_t dataSeg = uint16_t(r.ax + codeParas);
    pc.mem.fill(FarPtr(r.ax, 0).linear(), 0, size_t(codeParas + dataParas) * 16);
    ed::Attach(pc, dataSeg);
    EditorData& d = ed::D();
    d.rt.psp = pc.dos()->currentPsp();
    d.rt.codeSeg = r.ax;
    LoadConfigArea(d.config);
    d.line.adjustBlock = 1;
    rt::FarHeapFormat(ed::prog(), uint16_t(dataSeg + dataParas), heapParas);

    AddRecord("c:\\bench.c", kFileKind);
    d.files.current.loaded = 1;
    FarPtr scratch = rt::FarAlloc(ed::prog(), 128);
    for (int i = 1; i <= 200; ++i) {
      char text[96];
      int n = std::snprintf(text, sizeof text,
                            "    if (count%03d > limit) { total += count%03d * weight; }", i, i);
      pc.mem.write(scratch.linear(), text, size_t(n));
      InsertLineAfter(scratch, uint16_t(n));
      NextLine();
    }
    MoveToLine(1);
    PopUpScreen();
    CreateWindow(1, 1, int16_t(d.screen.width), int16_t(d.screen.height));
    fullPaint();
    frame();
  }
  ~Editor() { std::filesystem::remove_all(dir); }

  void fullPaint() {
    RequestRepaint(Repaint::Window);
    RequestRepaint(Repaint::Status);
    PaintWindow();
  }
  size_t frame() {
    out.clear();
    renderer.render(pc.mem, out);
    return out.size();
  }
  // A cursor move to the next line as the movement commands make it, inside the window.
  void lineDown() {
    FileRecord& f = ed::D().files.current;
    if (!LineDown()) {
      MoveToLine(1);
      f.rowInWindow = 1;
      RequestRepaint(Repaint::Window);
      return;
    }
    if (f.rowInWindow < ed::D().windows.current.height) {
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
