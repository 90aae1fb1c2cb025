#pragma once
// Scenarios: the PC booted headless with PT.EXE on Z:, a temporary directory as drive C:,
// keys typed by name, and checks of the screen at the points where the editor waits for a
// key with none queued.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "editor/app/editor_data.h"
#include "editor/app/pt_program.h"
#include "editor/base/editor.h"
#include "editor/text/line_store.h"
#include "host/command_processor.h"
#include "platform/bios/bios.h"
#include "platform/bios/key_names.h"
#include "platform/boot.h"
#include "platform/dos/file_system.h"
#include "platform/host/headless_host.h"
#include "platform/settings.h"

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pt-scenario-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    settings.dos.drives.roots = {{kHomeDrive, dir}};
    addDrives();
    bootPc(pc, settings);
    ASSERT_TRUE(pc.dos()->files().setCurrentFromHost(dir));
    registerPt(*pc.dos(), "");
    host.setIdle([this] { onIdle(); });
  }

  void TearDown() override {
    host.setIdle(nullptr);
    std::filesystem::remove_all(dir);
  }

  // PT.EXE again, with its configuration area changed after loading (what a configuration
  // program would have written into the file).
  void registerWithConfig(std::function<void(ConfigArea&)> change) {
    rt::ProgramDescriptor d = ed::ptDescriptor("");
    auto load = d.loadData;
    d.loadData = [load, change](Memory& m, uint16_t dataSeg) {
      load(m, dataSeg);
      change(m.as<EditorData>(FarPtr(dataSeg, 0))->base.config);
    };
    pc.dos()->registerProgram(rt::nativeProgram(d));
  }

  void writeFile(const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
  }
  bool fileExists(const std::string& name) { return std::filesystem::exists(dir + "/" + name); }

  // Keys by name, queued behind those already queued.
  void type(std::string_view script) {
    auto keys = bios::keysFromScript(script);
    ASSERT_FALSE(keys.empty()) << "no keys in " << script;
    for (const auto& k : keys) host.queueKey(k);
  }

  // A step for the next time the editor waits with no key queued; steps run in order. With
  // no step left, input ends and the editor leaves.
  void atIdle(std::function<void()> step) { steps_.push_back(std::move(step)); }

  // Runs PT.EXE with the command tail; the result is its return code. Every step must have
  // run by then. With sessionEnds, the end of input is the end of the session (a terminal
  // that hung up): the unsaved text is then kept.
  int run(const std::string& tail = "", bool sessionEnds = false) {
    waits_ = 0;
    int code = ed::RunPtSession(pc, tail, [sessionEnds] { return sessionEnds; });
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " step(s) never ran: the editor left early";
    steps_.clear();
    return code;
  }

  // Whether every step has run (for a session driven without run()).
  bool allStepsRan() const { return steps_.empty(); }

  // The screen as video memory holds it (1-based cells).
  int rows() { return pc.bios()->rows(); }
  int columns() { return pc.bios()->columns(); }
  FarPtr cell(int column, int row) {
    uint32_t off = pc.bios()->pageStart() + uint32_t(((row - 1) * columns() + column - 1) * 2);
    return FarPtr(pc.bios()->videoSegment(), uint16_t(off));
  }
  uint8_t charAt(int column, int row) { return pc.mem.rb(cell(column, row)); }
  uint8_t attrAt(int column, int row) { return pc.mem.rb(cell(column, row).advanced(1)); }
  std::string rowText(int row) {
    std::string s;
    for (int c = 1; c <= columns(); ++c) s.push_back(char(charAt(c, row)));
    return s;
  }
  std::string screenText() {
    std::string s;
    for (int r = 1; r <= rows(); ++r) s += rowText(r) + "\n";
    return s;
  }
  // Rows (1-based) whose text contains the piece.
  std::vector<int> rowsWith(const std::string& piece) {
    std::vector<int> found;
    for (int r = 1; r <= rows(); ++r) {
      if (rowText(r).find(piece) != std::string::npos) found.push_back(r);
    }
    return found;
  }
  bool onScreen(const std::string& piece) { return !rowsWith(piece).empty(); }

  // The editor's data, while it runs.
  EditorData& D() { return ed::D(); }
  // The current file's lines as the store holds them.
  std::vector<std::string> storedLines() {
    const FileRecord& f = D().text.files.current;
    std::vector<std::string> lines;
    FarPtr p = ed::Far<LineRecord>(f.head).next;
    for (int i = 0; i < f.lineCount; ++i) {
      const LineRecord& r = ed::Far<LineRecord>(p);
      std::string text(r.length & 0x7FFF, '\0');
      pc.mem.read(LineTextOf(p).linear(), text.data(), text.size());
      lines.push_back(text);
      p = r.next;
    }
    return lines;
  }

  const std::string& console() { return host.output(); }

  // How often the last run waited for a key with none queued (its last wait, where input
  // ended, included).
  int waits() const { return waits_; }

  HeadlessHost host;
  Pc pc{host};
  std::string dir;
  // What the PC is booted with; a fixture may change it before SetUp (EMS, say). Drive C:
  // is dir; a fixture adds its other drives, below dir, in addDrives.
  static constexpr char kHomeDrive = 'C';
  PcSettings settings;
  virtual void addDrives() {}

 private:
  void onIdle() {
    ++waits_;
    if (steps_.empty()) return;
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
  }
  std::deque<std::function<void()>> steps_;
  int waits_ = 0;
};
