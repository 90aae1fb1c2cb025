#pragma once
// A PC booted with BIOS and DOS, drive C: a temporary directory, and helpers to run programs
// registered on Z: and to look at the memory arena.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/dos/processes.h"
#include "platform/host/headless_host.h"
#include "platform/pc.h"
#include "platform/settings.h"

class DosProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/dosproc-test-XXXXXX";
    base = mkdtemp(tmpl);
    config.drives.roots = {{'C', base}};
    config.printer.clear();
    config.environment = {"TEMP=C:\\"};
    boot();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }

  void boot() {
    pc = std::make_unique<Pc>(host);
    PcSettings settings;
    settings.dos = config;
    bootPc(*pc, settings);
  }

  dos::Dos& dos() { return *pc->dos(); }
  dos::Processes& procs() { return dos().processes(); }
  dos::Arena& arena() { return procs().arena(); }
  uint16_t root() { return procs().rootPsp(); }
  Memory& mem() { return pc->mem; }

  Regs int21(Regs r) {
    pc->Int(0x21, r);
    return r;
  }
  Regs int21(uint16_t ax, uint16_t bx = 0, uint16_t es = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.es = es;
    r.dx = dx;
    return int21(r);
  }
  uint16_t currentPsp() { return int21(0x6200).bx; }
  uint16_t returnCode() { return int21(0x4D00).ax; }

  // A program on Z: that runs body with its entry registers.
  void program(const std::string& name, std::function<void(Regs&)> body, uint16_t load = 0x10) {
    dos().registerProgram(dos::NativeProgram{name, load, [body](Pc&, Regs& r) { body(r); }, ""});
  }
  void exitWith(uint8_t code) { int21(uint16_t(0x4C00 | code)); }

  // EXEC of name with a tail from the current program; the call's data goes to seg:0000.
  Regs exec(const std::string& name, const std::string& tail, uint16_t seg = 0,
            uint8_t al = 0) {
    if (seg == 0) seg = procs().rootScratch().seg + 0x10;
    uint32_t at = uint32_t(seg) * 16;
    mem().writeString(at, name);
    mem().wb(at + 0x80, uint8_t(tail.size()));
    mem().write(at + 0x81, tail.data(), tail.size());
    mem().wb(at + 0x81 + uint32_t(tail.size()), '\r');
    mem().fill(at + 0x100, 0, 14);
    mem().wfar(at + 0x102, FarPtr(seg, 0x80));
    Regs r;
    r.ax = uint16_t(0x4B00 | al);
    r.ds = seg;
    r.dx = 0;
    r.es = seg;
    r.bx = 0x100;
    return int21(r);
  }

  // The chain from the header at fromMcb on: "U10" for a used block of 10h paragraphs, "F5"
  // for a free one, "F*" for a last free block that reaches the top of memory.
  std::string chain(uint16_t fromMcb) {
    std::string out;
    uint16_t err = arena().forEach([&](uint16_t s) {
      if (s < fromMcb) return true;
      char buf[16];
      bool toTop = arena().type(s) == 'Z' && s + 1 + arena().size(s) == pcmap::kConventionalTop;
      bool free = arena().owner(s) == 0;
      if (free && toTop) {
        std::snprintf(buf, sizeof buf, "F*");
      } else {
        std::snprintf(buf, sizeof buf, "%c%X", free ? 'F' : 'U', arena().size(s));
      }
      out += out.empty() ? buf : std::string(" ") + buf;
      return true;
    });
    return err ? out + " <broken>" : out;
  }
  // The first header behind the root's blocks.
  uint16_t firstUserMcb() {
    uint16_t first = 0;
    arena().forEach([&](uint16_t s) {
      if (arena().owner(s) == root()) return true;
      first = s;
      return false;
    });
    return first;
  }

  static int openHostFiles() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
      while (readdir(d)) ++n;
      closedir(d);
    }
    return n;
  }

  HeadlessHost host;
  std::unique_ptr<Pc> pc;
  dos::DosConfig config;
  std::string base;
};
