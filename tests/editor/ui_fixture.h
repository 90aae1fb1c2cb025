#pragma once
// The editor fixture with the screen detected, one window over the screen (status row 1, text
// rows 2 to 25) and keys typed by name into the BIOS.
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "editor_fixture.h"
#include "platform/bios/key_names.h"

class UiFixture : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    DetectDisplay();
    FullScreenArea();
    WindowRecord& w = D().display.windows.current;
    w.left = 1;
    w.top = 2;
    w.right = 80;
    w.bottom = 25;
    w.statusRow = 1;
    w.width = 80;
    w.textRows = w.height = 24;
    w.totalHeight = 25;
    D().display.windows.count = 1;
    D().text.files.fileCount = 1;
    D().text.files.current.rowInWindow = 1;
    D().text.files.current.lineNumber = 1;
  }

  void TearDown() override {
    host.setIdle(nullptr);
    EditorFixture::TearDown();
  }

  // Keys by name, behind those already queued.
  void Keys(std::string_view script) {
    auto keys = bios::keysFromScript(script);
    ASSERT_FALSE(keys.empty()) << "no keys in " << script;
    for (const KeyEvent& k : keys) host.queueKey(k);
  }

  // Runs once, the first time the editor waits with no key left (it may queue more).
  void AtIdle(std::function<void()> step) {
    host.setIdle([this, step, done = false]() mutable {
      if (done) return;
      done = true;
      step();
    });
  }

  // The cursor line on this screen row: the window's first text row is 2.
  void CursorOnScreenRow(int row) { D().text.files.current.rowInWindow = int16_t(row - 1); }

  std::string Text(int column, int row, size_t n) { return rowText(row).substr(size_t(column - 1), n); }
  MacroState& Macro() { return D().base.keys.macro; }
  uint8_t PromptColour() { return uint8_t(cfg().PromptColour); }
};
