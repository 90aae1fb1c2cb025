#pragma once
// The editor fixture with helpers for the text store, the file ring and the block: files made
// of host strings, the lines of a list read back, a window ring built by hand.
#include <cstring>
#include <string>
#include <vector>

#include "editor_fixture.h"

class TextFixture : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    ClearBlockMarks();
    scratch = rt::FarAlloc(ed::prog(), 512);
    ASSERT_FALSE(scratch.isNull());
  }

  // The text in far memory, for the line operations.
  FarPtr Far(const std::string& text) {
    pc.mem.write(scratch.linear(), text.data(), text.size());
    return scratch;
  }

  // A loaded file of these lines, current, on line 1 (on the head when empty).
  uint16_t AddFile(const std::string& name, const std::vector<std::string>& lines) {
    uint16_t n = AddRecord(name.c_str(), kFileKind);
    EXPECT_NE(n, 0);
    Cur().loaded = 1;
    for (const std::string& l : lines) {
      EXPECT_TRUE(InsertLineAfter(Far(l), uint16_t(l.size())));
      NextLine();
    }
    Cur().modified = 0;
    if (!lines.empty()) MoveToLine(1);
    return n;
  }

  FileRecord& Cur() { return D().text.files.current; }
  FileRecord& RecordOf(FarPtr p) {
    return p == D().text.files.currentRecord ? Cur() : ed::Far<FileRecord>(p);
  }

  static std::string TextOf(FarPtr rec) {
    LineRecord& r = ed::Far<LineRecord>(rec);
    std::string s(r.length & 0x7FFF, '\0');
    ed::mem().read(LineTextOf(rec).linear(), s.data(), s.size());
    return s;
  }

  // The lines of a file's list, checked for sound links both ways.
  std::vector<std::string> LinesOf(const FileRecord& f) {
    std::vector<std::string> out;
    FarPtr p = ed::Far<LineRecord>(f.head).next;
    FarPtr back = f.head;
    while (!(p == f.head) && out.size() < 10000) {
      EXPECT_EQ(ed::Far<LineRecord>(p).prev, back);
      out.push_back(TextOf(p));
      back = p;
      p = ed::Far<LineRecord>(p).next;
    }
    EXPECT_EQ(ed::Far<LineRecord>(f.head).prev, back);
    EXPECT_EQ(out.size(), size_t(f.lineCount));
    return out;
  }
  std::vector<std::string> Lines() { return LinesOf(Cur()); }

  // The buffer as an edit leaves it.
  void Type(const std::string& text) {
    std::memcpy(D().text.line.text, text.data(), text.size());
    D().text.line.length = uint16_t(text.size());
    D().text.line.dirty = 1;
  }
  std::string Buffer() { return std::string(reinterpret_cast<char*>(D().text.line.text), D().text.line.length); }

  // A ring of windows on files; the first becomes current. Returns the records.
  std::vector<FarPtr> MakeWindows(const std::vector<uint16_t>& fileIds) {
    std::vector<FarPtr> w;
    for (size_t i = 0; i < fileIds.size(); ++i) {
      w.push_back(rt::FarAlloc(ed::prog(), sizeof(WindowRecord)));
      ed::Far<WindowRecord>(w.back()) = WindowRecord{};
      ed::Far<WindowRecord>(w.back()).fileId = fileIds[i];
      ed::Far<WindowRecord>(w.back()).id = uint16_t(i + 1);
    }
    for (size_t i = 0; i < w.size(); ++i) {
      ed::Far<WindowRecord>(w[i]).next = w[(i + 1) % w.size()];
      ed::Far<WindowRecord>(w[i]).prev = w[(i + w.size() - 1) % w.size()];
    }
    D().display.windows.currentRecord = w[0];
    D().display.windows.current = ed::Far<WindowRecord>(w[0]);
    D().display.windows.count = uint16_t(w.size());
    return w;
  }
  static WindowRecord& Win(FarPtr p) { return ed::Far<WindowRecord>(p); }

  FarPtr scratch;
};
