#pragma once
// A PC with DOS on a temporary directory tree: C: = <tmp>/root/home/me, D: = <tmp>/root,
// T: = <tmp>/t. The current program is a PSP-like block at 1000h with a 20-handle job file
// table and its DTA at 80h; strings for calls go to 2000h, buffers to 3000h.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/file_system.h"
#include "platform/host/headless_host.h"
#include "platform/pc.h"

namespace fs = std::filesystem;

class DosFsTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kPsp = 0x1000, kStrings = 0x2000, kBuffers = 0x3000;

  void SetUp() override {
    char tmpl[] = "/tmp/dosfs-test-XXXXXX";
    base = mkdtemp(tmpl);
    // Resolves symbolic links in the temporary path, so root and home, which are built from it,
    // are real paths too.
    base = fs::canonical(base).string();
    root = base + "/root";
    home = root + "/home/me";
    fs::create_directories(home);
    fs::create_directories(base + "/t");
    config.drives.roots = {{'C', home}, {'D', root}, {'T', base + "/t"}};
    config.printer.clear();
    boot();
  }

  void TearDown() override {
    // Gives the owner access to the top directory again in case a test took it away; the
    // error_code overload below keeps a failed removal from throwing.
    fs::permissions(base, fs::perms::owner_all, fs::perm_options::add);
    std::error_code ec;
    fs::remove_all(base, ec);
  }

  void boot() {
    pc = std::make_unique<Pc>(host);
    pc->setDos(std::make_unique<dos::Dos>(*pc, config));
    dos().install();
    // DOS enters INT 13h around its host work; here nobody hooks it.
    CodeArea area{0x0F00, 0, 0x20};
    // Set after install(), so this routine is the one left in the vector.
    pc->setVector(0x13, pc->defineRoutine(area, kIretCode, [this](Regs&) {
      ++diskCalls;
      if (auto w = std::move(pc->pendingDiskTransfer)) {
        // Cleared before the transfer runs, so that one queued by the transfer itself is not wiped
        // out.
        pc->pendingDiskTransfer = nullptr;
        w();
      }
    }));
    uint32_t psp = uint32_t(kPsp) << 4;
    auto jft = files().standardHandles();
    pc->mem.write(psp + 0x18, jft.data(), jft.size());
    pc->mem.ww(psp + 0x32, 20);
    pc->mem.wfar(psp + 0x34, FarPtr(kPsp, 0x18));
    dos().setCurrentPsp(kPsp);
    dos().setDta(FarPtr(kPsp, 0x80));
    // A failure here is fatal within SetUp, so googletest skips the test body.
    ASSERT_TRUE(files().setCurrentFromHost(home));
  }

  dos::Dos& dos() { return *pc->dos(); }
  dos::FileSystem& files() { return dos().files(); }

  // Hooks INT 24h: records AX and DI of each call and answers with the next action.
  void answerCriticalErrors(std::vector<uint8_t> answers) {
    criticalAnswers = std::move(answers);
    CodeArea area{0x0F00, 0x10, 0x20};
    pc->setVector(0x24, pc->defineRoutine(area, kIretCode, [this](Regs& r) {
      // AX goes in the high word and DI in the low one: AX=1234h with DI=5 is stored as 12340005h.
      criticalCalls.push_back(uint32_t(r.ax) << 16 | r.di);
      size_t i = criticalCalls.size() - 1;
      // The number of calls so far picks the answer; once the list is used up, every further call
      // gets 3, fail.
      r.al() = i < criticalAnswers.size() ? criticalAnswers[i] : 3;
    }));
  }

  Regs call(Regs r) {
    pc->Int(0x21, r);
    return r;
  }
  FarPtr text(const std::string& s, int slot = 0) {
    FarPtr p(kStrings, uint16_t(slot * 0x200));
    pc->mem.writeString(p.linear(), s);
    return p;
  }
  Regs withName(uint16_t ax, const std::string& name, uint16_t cx = 0) {
    Regs r;
    r.ax = ax;
    r.cx = cx;
    FarPtr p = text(name);
    r.ds = p.seg;
    r.dx = p.off;
    return call(r);
  }
  Regs open(const std::string& name, uint8_t mode = 0) { return withName(uint16_t(0x3D00 | mode), name); }
  Regs create(const std::string& name, uint16_t attr = 0) { return withName(0x3C00, name, attr); }
  Regs remove(const std::string& name) { return withName(0x4100, name); }
  // A call with a name at DS:DX (DS:SI with inSi) and one at ES:DI (the second string slot).
  Regs withTwoNames(uint16_t ax, const std::string& first, const std::string& second, bool inSi = false) {
    Regs r;
    r.ax = ax;
    FarPtr a = text(first, 0), b = text(second, 1);
    r.ds = a.seg;
    (inSi ? r.si : r.dx) = a.off;
    r.es = b.seg;
    r.di = b.off;
    return call(r);
  }
  Regs rename(const std::string& from, const std::string& to) { return withTwoNames(0x5600, from, to); }
  Regs handleCall(uint16_t ax, uint16_t bx, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    return call(r);
  }
  Regs write(uint16_t h, const std::string& data) {
    pc->mem.write(FarPtr(kBuffers, 0).linear(), data.data(), data.size());
    Regs r;
    r.ax = 0x4000;
    r.bx = h;
    r.cx = uint16_t(data.size());
    r.ds = kBuffers;
    return call(r);
  }
  std::string read(uint16_t h, uint16_t n, Regs* out = nullptr) {
    Regs r;
    r.ax = 0x3F00;
    r.bx = h;
    r.cx = n;
    r.ds = kBuffers;
    r = call(r);
    if (out) *out = r;
    if (r.cf) return "<error " + std::to_string(r.ax) + ">";
    std::string s(r.ax, '\0');
    pc->mem.read(FarPtr(kBuffers, 0).linear(), s.data(), s.size());
    return s;
  }
  Regs close(uint16_t h) { return handleCall(0x3E00, h); }

  // Writes a whole DOS file; "" when it worked, else the failing step and error.
  std::string writeFile(const std::string& name, const std::string& data) {
    Regs r = create(name);
    if (r.cf) return "create " + std::to_string(r.ax);
    uint16_t h = r.ax;
    r = write(h, data);
    // A short count without carry is a failure too: 3 of 5 bytes written gives "write 3".
    if (r.cf || r.ax != data.size()) return "write " + std::to_string(r.ax);
    close(h);
    return "";
  }
  std::string readFile(const std::string& name) {
    Regs r = open(name);
    if (r.cf) return "<open error " + std::to_string(r.ax) + ">";
    uint16_t h = r.ax;
    // One read only: a longer file comes back as its first 60000 bytes.
    std::string s = read(h, 60000);
    close(h);
    return s;
  }

  static void put(const std::string& path, const std::string& data) {
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the data is in the file before
    // any DOS call looks at it.
    std::ofstream(path, std::ios::binary) << data;
  }
  static std::string get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static std::vector<std::string> listHost(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting lets tests compare with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Every name find first/next give for a pattern and attribute mask, then the final error.
  std::vector<std::string> findAll(const std::string& pattern, uint8_t attr, uint16_t* lastError = nullptr) {
    std::vector<std::string> names;
    Regs r = withName(0x4E00, pattern, attr);
    uint32_t dta = dos().dta().linear();
    while (!r.cf) {
      // The name field at 1Eh has 13 bytes: 8 for the name, a dot, 3 for the extension and a
      // terminating zero.
      names.push_back(pc->mem.readString(dta + 0x1E, 13));
      Regs n;
      n.ax = 0x4F00;
      r = call(n);
    }
    // Tells an exhausted search (18) from one that never started, such as 3 for a bad path, where
    // the list is empty as well.
    if (lastError) *lastError = r.ax;
    return names;
  }

  // Declared before pc, which is built on it: members are destroyed in reverse order, so the host
  // outlives the machine.
  HeadlessHost host;
  std::unique_ptr<Pc> pc;
  dos::DosConfig config;
  std::string base, root, home;
  int diskCalls = 0;
  std::vector<uint8_t> criticalAnswers;
  std::vector<uint32_t> criticalCalls;
};
