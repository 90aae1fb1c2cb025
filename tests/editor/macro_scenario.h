#pragma once
// Scenarios of the macros: the keys recorded and played in a run of the editor, the run-time
// macro table and the key tables as they stand after it, the macro files on disk.
#include <cstring>
#include <string>
#include <vector>

#include "editor/base/key_codes.h"
#include "tests/editor/files_scenario.h"

class MacroScenario : public FileScenario {
 protected:
  static constexpr uint16_t kAltT = 0x14;  // a key without a command by default

  // The current file's lines, the cursor line as the line buffer holds it.
  std::vector<std::string> lines() {
    std::vector<std::string> all = storedLines();
    const FileRecord& f = D().text.files.current;
    if (f.lineNumber >= 1 && f.lineNumber <= int(all.size())) {
      all[size_t(f.lineNumber - 1)].assign(reinterpret_cast<const char*>(D().text.line.text),
                                           D().text.line.length);
    }
    return all;
  }
  // The used part of the run-time macro table.
  std::string macroTable() {
    const LoopState& loop = D().base.loop;
    size_t used = kMacroTableBytes - loop.macroFree;
    std::string bytes(used, '\0');
    pc.mem.read(loop.macroTable.linear(), bytes.data(), used);
    return bytes;
  }
  // Every byte of the run-time table is free.
  bool macroTableEmpty() {
    const LoopState& loop = D().base.loop;
    const uint8_t* t = pc.mem.at(loop.macroTable.linear(), kMacroTableBytes);
    for (size_t i = 0; i < kMacroTableBytes; ++i) {
      if (t[i] != 0xFF) return false;
    }
    return loop.macroFree == kMacroTableBytes;
  }
  std::string scrap() {
    const MacroState& m = D().base.keys.macro;
    return std::string(reinterpret_cast<const char*>(m.scrapMacro), m.scrapLength);
  }
  uint8_t commandOf(uint16_t code) { return D().base.config.OneKeyTable[code]; }
};

// A macro table entry: the body's length, the key code, the body.
inline std::string MacroEntry(uint16_t code, const std::string& body) {
  std::string e;
  e += char(body.size() & 0xFF);
  e += char(body.size() >> 8);
  e += char(code & 0xFF);
  e += char(code >> 8);
  return e + body;
}
