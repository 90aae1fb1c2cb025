#pragma once
// A booted PC (BIOS and DOS, drive C: a temporary directory) that runs test programs built
// on the run time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/host/headless_host.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "runtime/program.h"

class DosProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/runtime-test-XXXXXX";
    base = mkdtemp(tmpl);
    settings.dos.drives.roots = {{'C', base}};
    settings.dos.printer.clear();
    bootPc(pc, settings);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }

  Regs int21(Regs r) {
    pc.Int(0x21, r);
    return r;
  }

  // A program whose data segment is only the run time's, running body as its main.
  rt::ProgramDescriptor describe(const std::string& name, std::function<int(rt::Program&)> body,
                                 uint16_t dataBytes = sizeof(rt::RuntimeData),
                                 uint16_t stackBytes = 2048) {
    rt::ProgramDescriptor d;
    d.name = name;
    d.codeBytes = 0x40;
    d.dataBytes = dataBytes;
    d.stackBytes = stackBytes;
    d.main = std::move(body);
    return d;
  }
  int run(const rt::ProgramDescriptor& d, const std::string& tail = "") {
    pc.dos()->registerProgram(rt::nativeProgram(d));
    return runProgram(pc, "Z:\\" + d.name, tail);
  }

  // Leaves exactly `paragraphs` free (the root takes the rest); the result is the block
  // that holds the rest, for release().
  uint16_t leaveFree(uint16_t paragraphs) {
    Regs r;
    r.ax = 0x4800;
    r.bx = 0xFFFF;
    r = int21(r);
    EXPECT_TRUE(r.cf);
    EXPECT_GT(r.bx, paragraphs + 1);
    uint16_t largest = r.bx;
    r = Regs();
    r.ax = 0x4800;
    r.bx = uint16_t(largest - paragraphs - 1);
    r = int21(r);
    EXPECT_FALSE(r.cf);
    return r.ax;
  }
  void release(uint16_t seg) {
    Regs r;
    r.ax = 0x4900;
    r.es = seg;
    EXPECT_FALSE(int21(r).cf);
  }
  // Arranges memory so that the program `name` is given a block of exactly `paragraphs`
  // (EXEC takes the environment's copy out of the same free memory first). The result is
  // for release().
  uint16_t giveProgram(const std::string& name, uint16_t paragraphs) {
    constexpr uint16_t kProbe = 0x1000;
    uint16_t filler = leaveFree(kProbe);
    uint16_t block = 0;
    run(describe(name, [&](rt::Program& p) {
      block = uint16_t(p.mem().rw(FarPtr(p.psp(), 2)) - p.psp());
      return 0;
    }));
    release(filler);
    return leaveFree(uint16_t(paragraphs + (kProbe - block)));
  }

  HeadlessHost host;
  Pc pc{host};
  PcSettings settings;
  std::string base;
};
