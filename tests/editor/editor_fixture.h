#pragma once
// A booted PC with the editor's data segment and far heap in DOS memory and the editor
// attached to them, for tests of the editor's parts without running the whole program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/base/editor.h"
#include "editor/app/editor_data.h"
#include "editor/model/file_ring.h"
#include "platform/bios/bios.h"
#include "platform/boot.h"
#include "platform/dos/file_system.h"
#include "platform/host/headless_host.h"
#include "platform/settings.h"
#include "runtime/far_heap.h"

class EditorFixture : public ::testing::Test {
 protected:
  static constexpr uint16_t kHeapParagraphs = 0x2000;  // 128 KB
  static constexpr uint16_t kCodeParagraphs = 0x20;    // the code area in front of the data

  // The display adapter of the PC; a fixture may choose another.
  virtual bios::Adapter adapter() const { return bios::Adapter::Vga; }

  // Code area, data segment and far heap in one DOS block, as the program has them.
  void SetUp() override {
    char pattern[] = "/tmp/pt-editor-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    PcSettings s;
    s.bios.adapter = adapter();
    s.dos.drives.roots = {{'C', dir}, {'D', "/"}};
    bootPc(pc, s);
    ASSERT_TRUE(pc.dos()->files().setCurrentFromHost(dir));
    uint16_t dataParas = uint16_t((sizeof(EditorData) + 15) / 16);
    Regs r;
    r.ax = 0x4800;
    r.bx = uint16_t(kCodeParagraphs + dataParas + kHeapParagraphs);
    pc.Int(0x21, r);
    ASSERT_FALSE(r.cf) << "no memory for the editor's data";
    uint16_t codeSeg = r.ax;
    dataSeg = uint16_t(codeSeg + kCodeParagraphs);
    pc.mem.fill(FarPtr(codeSeg, 0).linear(), 0, size_t(kCodeParagraphs + dataParas) * 16);
    ed::Attach(pc, dataSeg);
    EditorData& d = ed::D();
    d.rt.psp = pc.dos()->currentPsp();
    d.rt.codeSeg = codeSeg;  // the run time's critical-error record lies there
    LoadConfigArea(d.base.config);
    d.text.line.adjustBlock = 1;
    rt::FarHeapFormat(ed::prog(), uint16_t(dataSeg + dataParas), kHeapParagraphs);
    area = CodeArea{codeSeg, 0x40, uint16_t(kCodeParagraphs * 16)};
  }

  void TearDown() override { std::filesystem::remove_all(dir); }

  EditorData& D() { return ed::D(); }
  ConfigArea& cfg() { return ed::D().base.config; }

  // The character and attribute of a screen cell (1-based) in mode 3 video memory.
  uint8_t charAt(int column, int row) {
    return pc.mem.rb(FarPtr(0xB800, uint16_t(((row - 1) * 80 + column - 1) * 2)));
  }
  uint8_t attrAt(int column, int row) {
    return pc.mem.rb(FarPtr(0xB800, uint16_t(((row - 1) * 80 + column - 1) * 2 + 1)));
  }
  // The text of a screen row, trailing blanks kept.
  std::string rowText(int row, int columns = 80) {
    std::string s;
    for (int c = 1; c <= columns; ++c) s.push_back(char(charAt(c, row)));
    return s;
  }

  HeadlessHost host;
  Pc pc{host};
  std::string dir;
  uint16_t dataSeg = 0;
  CodeArea area;  // for routines of the tests
};
