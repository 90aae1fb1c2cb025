// Files in UTF-8 and in the PC's own bytes: what the line store holds after loading (one PC
// character a column), and the bytes on disk after an edit of one line and a save.
#include <string>
#include <vector>

#include "tests/editor/files_scenario.h"

namespace {

using Encoding = FileScenario;

// Each file gets "#" typed in front of its first line, then is saved.
TEST_F(Encoding, FilesRoundTripThroughAnEditOfOneLine) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;  // as the store holds them
    std::string saved;
  };
  const std::string cp437Box = "\xda\xc4\xbf caf\x82\r\n\xc0\xc4\xd9 \xe0\xf1\xab\r\n";
  const std::string latin1 = "caf\xe9 \xfc" "ber\r\nna\xefve\r\n";
  const Case cases[] = {
      {"ASCII, LF", "plain\nascii\n", {"plain", "ascii"}, "#plain\nascii\n"},
      {"Latin letters, CR LF", "café über\r\nñandú\r\n", {"caf\x82 \x81" "ber", "\xa4" "and\xa3"},
       "#café über\r\nñandú\r\n"},
      {"box drawing, Greek, signs", "┌─┐ α±½°£¥\n└─┘ ß\n",
       {"\xda\xc4\xbf \xe0\xf1\xab\xf8\x9c\x9d", "\xc0\xc4\xd9 \xe1"}, "#┌─┐ α±½°£¥\n└─┘ ß\n"},
      {"the euro sign", "5€ und é\n€€\n", {"5\x01 und \x82", "\x01\x01"}, "#5€ und é\n€€\n"},
      {"CJK and emoji", "日本語 😀\r\nabc\r\n", {"\x01\x02\x03 \x04", "abc"},
       "#日本語 😀\r\nabc\r\n"},
      {"a stand-in's control kept as itself", "x\x01y\n", {"x\x01y"}, "#x\x01y\n"},
      {"invalid UTF-8 (Latin-1)", latin1, {"caf\xe9 \xfc" "ber", "na\xefve"}, "#" + latin1},
      {"code page 437", cp437Box, {"\xda\xc4\xbf caf\x82", "\xc0\xc4\xd9 \xe0\xf1\xab"},
       "#" + cp437Box},
      {"a surrogate is not UTF-8", "\xed\xa0\x80\n", {"\xed\xa0\x80"}, "#\xed\xa0\x80\n"},
      {"an overlong form is not UTF-8", "\xc0\xaf\r\n", {"\xc0\xaf"}, "#\xc0\xaf\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    writeFile("notes.txt", c.bytes);
    atIdle([&] {
      EXPECT_EQ(storedLines(), c.lines);
      type("# <Ctrl-K> s");
    });
    atIdle([&] {
      EXPECT_EQ(D().text.files.current.modified, 0);
      EXPECT_EQ(readFile("notes.txt"), c.saved);
    });
    EXPECT_EQ(run("notes.txt"), 0);
  }
}

// A line split at 512 bytes ends on a whole character, the rest of it beginning the next.
TEST_F(Encoding, ALongLineIsSplitBetweenCharacters) {
  std::string bytes = std::string(511, 'x') + "é" + "z\n";
  writeFile("long.txt", bytes);
  expectError("Long lines split");
  atIdle([&] { EXPECT_EQ(storedLines(), (std::vector<std::string>{std::string(511, 'x'), "\x82z"})); });
  EXPECT_EQ(run("long.txt"), 0);
}

// Typing, deleting and the characters the PC lacks, as the user meets them.
TEST_F(Encoding, EditsTreatEachCharacterAsOne) {
  writeFile("names.txt", "café über\n5€ x\n");
  atIdle([&] {
    // ñ after "café", the é deleted; on the next line the € deleted with one Delete.
    type("<Home> <Right> <Right> <Right> <Right> \xa4 <Left> <Backspace>");
    type("<Down> <Home> <Right> <Del>");
    // The byte that stood for the € cannot be typed (Literal Ctrl-A): it would be a €.
    type("<Ctrl-P> <Ctrl-A> <Ctrl-K> s");
  });
  atIdle([&] {
    EXPECT_EQ(storedLines(), (std::vector<std::string>{"caf\xa4 \x81" "ber", "5 x"}));
    EXPECT_EQ(readFile("names.txt"), "cafñ über\n5 x\n");
  });
  EXPECT_EQ(run("names.txt"), 0);
}

// A control typed with Ctrl stays a control in a UTF-8 file; in a DOS file any byte goes in.
TEST_F(Encoding, ControlsTypedWithCtrlStayControls) {
  const struct {
    const char* what;
    std::string bytes;
    std::string saved;
  } cases[] = {
      {"UTF-8", "é\n", "\x02\x01é\n"},
      {"code page 437", "\x82\xff\n", "\x02\x01\x82\xff\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    writeFile("c.txt", c.bytes);
    atIdle([&] { type("<Ctrl-P> <Ctrl-B> <Ctrl-P> <Ctrl-A> <Ctrl-K> s"); });
    atIdle([&] { EXPECT_EQ(readFile("c.txt"), c.saved); });
    EXPECT_EQ(run("c.txt"), 0);
  }
}

// More characters the PC lacks than there are stand-ins, or a stand-in's byte met as itself
// once it stands for a character: the file is shown but never saved over.
TEST_F(Encoding, AFileWhoseCharactersCannotAllBeKeptIsNotSaved) {
  std::string many;
  for (char32_t u = 0x4E00; u < 0x4E00 + 30; ++u) {
    many += char(0xE0 | (u >> 12));
    many += char(0x80 | ((u >> 6) & 0x3F));
    many += char(0x80 | (u & 0x3F));
  }
  const std::string cases[] = {many + "\n", "€\x01\n"};
  for (const std::string& bytes : cases) {
    clear();
    writeFile("cjk.txt", bytes);
    expectError("Too many characters the PC cannot show: file can't be saved");
    atIdle([&] { type("x <Ctrl-K> s"); });
    expectError("Can't save partial files");
    atIdle([&] { EXPECT_EQ(readFile("cjk.txt"), bytes); });
    EXPECT_EQ(run("cjk.txt"), 0);
  }
}

// A new file is written as the host's files are.
TEST_F(Encoding, ANewFileIsUtf8) {
  atIdle([&] { type("\x82\xc4 <Ctrl-K> s"); });
  atIdle([&] { EXPECT_EQ(readFile("new.txt"), "é─\r\n"); });
  EXPECT_EQ(run("new.txt"), 0);
}

}  // namespace
