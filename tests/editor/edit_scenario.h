#pragma once
// Scenarios of the editing commands: one run of the editor, the file's text and the cursor
// set before each case of a table, the keys typed, the line store and the cursor checked.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor/commands/edit/word_moves.h"
#include "editor/text/line_store.h"
#include "platform/bios/keyboard_table.h"
#include "tests/editor/scenario.h"

struct Place {
  int line, column;
  int row = 0;  // the cursor's window row; 0 = not checked (set: the line's own, at most the
                // bottom), negative = counted from the bottom (-1 = the bottom row)
};

// The text of a file without lines (after its only line was deleted).
inline const std::vector<std::string> kNoLines = {"(no lines)"};

struct EditCase {
  const char* what;
  std::vector<std::string> text;
  Place at;
  const char* keys;
  std::vector<std::string> after;  // empty: the text as before; kNoLines: none
  Place end;
  int result = -1;  // of the last command; -1 = not checked
  std::function<void(ConfigArea&, FileRecord&)> setup = nullptr;
  std::function<void()> check = nullptr;  // more to see after the keys
};

class EditScenario : public Scenario {
 protected:
  // The block of the current file, one kind and corners.
  void markBlock(uint8_t type, int beginLine, int beginColumn, int endLine, int endColumn) {
    BlockState& k = D().text.block;
    k.fileId = D().text.files.current.fileNumber;
    k.type = type;
    k.beginLine = int16_t(beginLine), k.beginColumn = int16_t(beginColumn);
    k.endLine = int16_t(endLine), k.endColumn = int16_t(endColumn);
    k.marked = 1;
  }
  void expectBlock(int beginLine, int beginColumn, int endLine, int endColumn) {
    const BlockState& k = D().text.block;
    EXPECT_EQ(int(k.beginLine), beginLine) << "begin line";
    EXPECT_EQ(int(k.beginColumn), beginColumn) << "begin column";
    EXPECT_EQ(int(k.endLine), endLine) << "end line";
    EXPECT_EQ(int(k.endColumn), endColumn) << "end column";
  }

  // Text rows of the current window.
  int textRows() { return D().display.windows.current.height; }
  int rowOf(int row) { return row < 0 ? textRows() + 1 + row : row; }

  // The current file's text, the cursor line as the line buffer holds it.
  std::vector<std::string> text() {
    EditorData& d = D();
    const FileRecord& f = d.text.files.current;
    std::vector<std::string> lines;
    FarPtr p = ed::Far<LineRecord>(f.head).next;
    for (int n = 1; n <= f.lineCount; ++n, p = ed::Far<LineRecord>(p).next) {
      if (n == f.lineNumber) {
        lines.emplace_back(reinterpret_cast<const char*>(d.text.line.text), d.text.line.length);
        continue;
      }
      uint16_t length = ed::Far<LineRecord>(p).length & 0x7FFF;
      lines.push_back(pc.mem.readString(LineTextOf(p).linear(), length));
      lines.back().resize(length);
    }
    if (f.lineNumber > f.lineCount && d.text.line.length != 0) {
      lines.emplace_back(reinterpret_cast<const char*>(d.text.line.text), d.text.line.length);
    }
    return lines;
  }

  // The current file holds these lines, the cursor at the place, nothing marked.
  void setText(const std::vector<std::string>& lines, Place at) {
    EditorData& d = D();
    FileRecord& f = d.text.files.current;
    d.text.line.dirty = 0;
    f.loaded = 1;
    FreeAllLines();
    if (!f.companion.isNull()) FreeAllLinesOf(ed::Far<FileRecord>(f.companion));
    for (const std::string& s : lines) {
      std::memcpy(d.text.line.text, s.data(), s.size());
      InsertLineAfter(ed::Near(d.text.line.text), uint16_t(s.size()));
      NextLine();
    }
    MoveToLine(int16_t(at.line));
    f.columnInLine = int16_t(at.column);
    f.columnOnScreen = int16_t(std::min<int>(at.column, d.display.windows.current.width));
    f.horizontalScroll = int16_t(f.columnInLine - f.columnOnScreen);
    f.rowInWindow = int16_t(at.row != 0 ? rowOf(at.row) : std::min(at.line, textRows()));
    f.modified = 0;
    // As if the cursor had stood there when the loop read the key.
    d.base.loop.savedLine = f.lineNumber;
    d.base.loop.savedColumn = f.columnInLine;
    d.base.loop.savedRow = f.rowInWindow;
    ClearBlockMarks();
    d.base.repaint.windowRepaint = 1;
    d.base.repaint.statusRepaint = 1;
  }

  // Keys without a command run these (for commands without a default key): a key without
  // a character has its scan code as its internal code. Call before run.
  void bind(const std::vector<std::pair<const char*, uint8_t>>& keys) {
    std::vector<std::pair<uint16_t, uint8_t>> codes;
    for (auto [name, command] : keys) {
      uint16_t word = bios::keyWordOf(*bios::keyByName(name));
      ASSERT_EQ(word & 0xFF, 0) << name;
      codes.emplace_back(uint16_t(word >> 8), command);
    }
    registerWithConfig([codes](ConfigArea& a) {
      for (auto [code, command] : codes) a.OneKeyTable[code] = command;
    });
  }

  void expectAt(const Place& p) {
    const FileRecord& f = D().text.files.current;
    EXPECT_EQ(int(f.lineNumber), p.line) << "line";
    EXPECT_EQ(int(f.columnInLine), p.column) << "column";
    if (p.row != 0) {
      EXPECT_EQ(int(f.rowInWindow), rowOf(p.row)) << "row";
    }
  }

  // Each case in turn within one run of the editor, with the options as delivered (after the
  // case's own setup).
  void runCases(const std::vector<EditCase>& cases, const std::string& tail = "t.txt") {
    if (!fileExists(tail)) writeFile(tail, "\r\n");
    size_t next = 0;
    ConfigArea delivered;
    std::function<void()> step = [&] {
      if (next == 0) {
        delivered = D().base.config;
      } else {
        const EditCase& c = cases[next - 1];
        SCOPED_TRACE(c.what);
        if (c.after == kNoLines) {
          EXPECT_TRUE(text().empty());
          EXPECT_EQ(int(D().text.files.current.lineCount), 0);
        } else {
          EXPECT_EQ(text(), c.after.empty() ? c.text : c.after);
        }
        expectAt(c.end);
        if (c.result >= 0) {
          EXPECT_EQ(int(D().base.loop.lastResult), c.result) << "result";
        }
        if (c.check) c.check();
      }
      if (next == cases.size()) return;
      const EditCase& c = cases[next++];
      D().base.config = delivered;
      D().text.files.current.cLike = 0;
      SetNormalWordChars({});
      setText(c.text, c.at);
      if (c.setup) c.setup(D().base.config, D().text.files.current);
      if (c.keys[0]) type(c.keys);
      atIdle(step);
    };
    atIdle(step);
    EXPECT_EQ(run(tail), 0);
    EXPECT_EQ(next, cases.size());
  }
};
