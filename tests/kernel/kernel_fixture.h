#pragma once
// The kernel on a headless PC: PROBE.EXE has PT.EXE's memory and calls the kernel as the
// editor's start-up does; its editing loop is the test's. Drive C: is a temporary directory,
// where the swap files go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "editor/app/editor_data.h"
#include "editor/app/pt_program.h"
#include "host/command_processor.h"
#include "kernel/service.h"
#include "kernel/state.h"
#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_system.h"
#include "platform/dos/processes.h"
#include "platform/host/headless_host.h"
#include "platform/settings.h"
#include "runtime/far_heap.h"
#include "runtime/program.h"

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pt-kernel-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    settings.dos.drives.roots = {{'C', dir}};
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void boot() {
    bootPc(pc, settings);
    ASSERT_TRUE(pc.dos()->files().setCurrentFromHost(dir));
    registerProbe();
  }

  // What the probe hands the kernel before GoResident.
  std::string swapDirectory = "C:\\";
  uint8_t swapMethod = 0;
  // Runs inside every pop-up, on the editor's side.
  std::function<void(rt::Program&)> inLoop;
  int loopCalls = 0;

  // 0 when the probe went resident, 1 when GoResident returned, 2 when a copy answered.
  int start() { return runProgram(pc, "Z:\\PROBE.EXE", ""); }

  kernel::Kernel kernel() { return kernel::Kernel(pc, uint16_t(psp + 0x10)); }
  kernel::KernelState& state() { return kernel().s(); }
  uint16_t flags() { return state().flags; }

  Regs service(uint16_t function, uint16_t cx, Regs r = Regs()) {
    r.ax = kernel::kServiceAx;
    r.bx = function;
    r.cx = cx;
    pc.Int(0x2F, r);
    return r;
  }

  // A key as the keyboard controller hands it over, delivered at once.
  void press(uint8_t scan, uint16_t shifts, uint8_t ch = 0) {
    pc.pressKey(KeyEvent{scan, ch, shifts, false});
    pc.idle(0);
  }
  bool biosRingEmpty() { return pc.bios()->keyRingEmpty(); }

  void tick() {
    Regs r;
    pc.Int(0x08, r);
  }

  bool swapFile(char digit) {
    return std::filesystem::exists(dir + "/pelmatsr.sw" + std::string(1, digit));
  }
  uint16_t mcbSize(uint16_t seg) { return pc.mem.rw(uint32_t(seg - 1) * 16 + 3); }
  uint16_t mcbOwner(uint16_t seg) { return pc.mem.rw(uint32_t(seg - 1) * 16 + 1); }

  HeadlessHost host;
  Pc pc{host};
  PcSettings settings;
  std::string dir;
  uint16_t psp = 0;
  uint16_t dataSeg = 0;

 private:
  void registerProbe() {
    rt::ProgramDescriptor d = ed::ptDescriptor("");
    d.name = "PROBE.EXE";
    d.main = [this](rt::Program& p) {
      psp = p.psp();
      dataSeg = p.dataSeg();
      kernel::LoadKernelImage(p.mem(), p.codeSeg());
      Pc* pcp = &p.pc();
      p.pc().defineRoutineAt(FarPtr(p.codeSeg(), kernel::kEditingLoopEntry), kRetfCode,
                             [this, pcp](Regs& r) {
                               ++loopCalls;
                               rt::Program editor(*pcp, r.ds);
                               if (inLoop) inLoop(editor);
                             });
      if (rt::FarHeapInit(p, 0, swapMethod) != 0) return 3;
      kernel::SetEditorStack(p, p.pc().ss, p.pc().sp);
      if (kernel::CheckResident(p) != 0) return 2;
      FarPtr value = p.data(sizeof(EditorData) + 16);  // above the data, below the stack
      p.mem().writeString(value.linear(), swapDirectory);
      kernel::SetKernelOption(p, 4, value);
      p.mem().wb(value, swapMethod);
      kernel::SetKernelOption(p, 0, value);
      kernel::GoResident(p, uint16_t(p.rt().programSize + p.rt().heapSize));
      return 1;
    };
    pc.dos()->registerProgram(rt::nativeProgram(d));
  }
};
