#pragma once
// The editor attached to a booted headless PC and popped up with one window over a file of
// generated lines, for benchmarks of what a keystroke costs: the frame each command leaves is
// rendered as the terminal host renders it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "editor/model/window_ring.h"
#include "editor/base/commands.h"
#include "editor/app/command_table.h"
#include "editor/base/editor.h"
#include "editor/app/editor_data.h"
#include "editor/model/edit_state.h"
#include "editor/model/file_ring.h"
#include "platform/boot.h"
#include "platform/dos/file_system.h"
#include "platform/host/headless_host.h"
#include "platform/host/screen_renderer.h"
#include "platform/settings.h"
#include "runtime/far_heap.h"

struct BenchEditor {
  HeadlessHost host;
  Pc pc{host};
  std::string dir;
  ScreenRenderer renderer;
  std::string out;

  // lineText(n) is the text of line n (1-based).
  BenchEditor(int lines, const std::function<std::string(int)>& lineText) {
    char pattern[] = "/tmp/pt-bench-XXXXXX";
    dir = mkdtemp(pattern);
    PcSettings s;
    s.dos.drives.roots = {{'C', dir}, {'D', "/"}};
    bootPc(pc, s);
    pc.dos()->files().setCurrentFromHost(dir);
    uint16_t codeParas = 0x20, heapParas = 0x8000;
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
    LoadConfigArea(d.base.config);
    d.text.line.adjustBlock = 1;
    InitEditState();
    rt::FarHeapFormat(ed::prog(), uint16_t(dataSeg + dataParas), heapParas);

    AddRecord("c:\\bench.c", kFileKind);
    d.text.files.current.loaded = 1;
    FarPtr scratch = rt::FarAlloc(ed::prog(), 512);
    for (int i = 1; i <= lines; ++i) {
      std::string text = lineText(i);
      pc.mem.write(scratch.linear(), text.data(), text.size());
      InsertLineAfter(scratch, uint16_t(text.size()));
      NextLine();
    }
    rt::FarFree(ed::prog(), scratch, 512);
    MoveToLine(1);
    d.text.files.current.modified = 0;
    PopUpScreen();
    CreateWindow(1, 1, int16_t(d.display.screen.width), int16_t(d.display.screen.height));
    fullPaint();
    frame();
  }
  ~BenchEditor() { std::filesystem::remove_all(dir); }

  void fullPaint() {
    RequestRepaint(Repaint::Window);
    RequestRepaint(Repaint::Status);
    RefreshWindow();
  }
  // The bytes the terminal gets for what changed since the last frame.
  size_t frame() {
    out.clear();
    renderer.render(pc.mem, out);
    return out.size();
  }
  // A command as the editing loop runs it, with the character of its key, then its frame.
  size_t key(uint16_t command, uint8_t ch = 0) {
    Dispatch({.command = command, .key = {.keyWord = ch, .command = command, .code = 0}});
    RefreshWindow();
    return frame();
  }
};
