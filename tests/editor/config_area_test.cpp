/*
 * Holds the delivered configuration area to its layout and defaults, reading it as raw bytes at
 * fixed offsets and in places through ConfigArea. The key tables form a chain: a key code indexes
 * the one-key table, where 127 sends the lookup on to the two-key table and 92 to a macro, and the
 * tests check that the links agree. The closing tests look at the area from outside: its copy into
 * a ConfigArea, its place in the executable file and the protection of the memory it lies in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "editor/base/config_area.h"

namespace {

const uint8_t* Area() { return DeliveredConfigArea(); }
// Low byte first: 0x40 followed by 0x3F gives 0x3F40. Putting it together from bytes also works at
// odd offsets such as 0xC25, where a word read through a cast pointer could be misaligned.
uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// width is 1 or 2 bytes and decides whether value is compared with one byte or with a Word.
struct FieldCase {
  const char* name;
  size_t offset;
  int width;
  unsigned value;
};

TEST(DeliveredConfigArea, FieldDefaults) {
  const FieldCase cases[] = {
      {"BlockColour", 0x056, 2, 0x70},      {"ErrorColour", 0x058, 2, 0x70},
      {"TextColour", 0x05A, 2, 0x07},       {"StatusColour", 0x05C, 2, 0x70},
      {"CursorLineColour", 0x05E, 2, 0x0F}, {"reserved 060", 0x060, 2, 0x0F},
      {"PromptColour", 0x062, 2, 0x0F},     {"FrameColour", 0x064, 2, 0x0F},
      {"FoundColour", 0x066, 2, 0x09},      {"ListColour", 0x068, 2, 0x0F},
      {"ListSelectColour", 0x06A, 2, 0x70}, {"EofColour", 0x06C, 2, 0x0F},
      {"HelpColour", 0x06E, 2, 0x70},       {"PhysicalTabWidth", 0x070, 2, 8},
      {"CursorTabWidth", 0x072, 2, 8},      {"reserved 07C", 0x07C, 2, 25},
      {"RightMargin", 0x07E, 2, 72},        {"MaxKillLines", 0x080, 2, 30},
      {"HeapLimit", 0x082, 2, 0x3F40},      {"PrintLeftMargin", 0x084, 2, 0},
      {"PrintPageLength", 0x086, 2, 55},    {"ScrollStep", 0x088, 1, 1},
      {"AltKeypadScanCode", 0x08A, 1, 0},   {"StatusLinePosition", 0x08B, 1, 0},
      {"SnowCheck", 0x08C, 1, 1},           {"StripTrailingBlanks", 0x08D, 1, 1},
      {"reserved 08E", 0x08E, 1, 1},        {"ScreenFrame", 0x090, 1, 0},
      {"AllowShowUserScreen", 0x091, 1, 1}, {"MakeBackups", 0x092, 1, 1},
      {"WordWrap", 0x093, 1, 0},            {"InsertMode", 0x094, 1, 1},
      {"AutoIndent", 0x095, 1, 1},          {"LoadAllMatchesCmdLine", 0x096, 1, 1},
      {"LoadAllMatchesPrompt", 0x097, 1, 0}, {"EnterMatching", 0x098, 1, 0},
      {"CMode", 0x099, 1, 1},               {"AskFileOnSplit", 0x09B, 1, 0},
      {"CloseWindowsOnQuit", 0x09C, 1, 1},  {"ShowEofMarker", 0x09D, 1, 1},
      {"SplitBeforeLinePaste", 0x09E, 1, 0}, {"ReturnDoesNotSplit", 0x09F, 1, 0},
      {"QuitToPrompt", 0x0A0, 1, 1},        {"DelChJoins", 0x0A1, 1, 1},
      {"DetectEgaVga", 0x0A2, 1, 1},        {"FormFeedAfterPrint", 0x0A3, 1, 1},
      {"EscapeMenus", 0x0A4, 1, 1},         {"TabsExpand", 0x0A7, 1, 1},
      {"CursorShapeControl", 0x0A8, 1, 1},  {"EnhancedKeyboard", 0x0A9, 1, 0},
      {"CopyLineWithoutBlock", 0x0AA, 1, 0}, {"SmartTabs", 0x0AB, 1, 0},
      {"TabsOut", 0x0AC, 1, 0},             {"StatusFillChar", 0xC1B, 1, 0x20},
      {"BlankLineIndent", 0xC20, 1, 0},     {"BlockCursor", 0xC21, 1, 0},
      {"reserved C22", 0xC22, 1, 2},        {"SwapDrive", 0xC23, 1, 'C'},
      {"ErrorBeep", 0xC24, 1, 1},           {"PrintTopMargin", 0xC25, 2, 0},
      {"PrintBottomMargin", 0xC27, 2, 0},   {"reserved C29", 0xC29, 1, 1},
      {"PromptMarker", 0xC2A, 1, 0},        {"TabShiftsBlock", 0xC2B, 1, 0},
      {"HotkeyScanCode", 0xC2C, 1, 0x10},   {"HotkeyShiftMask", 0xC2D, 1, 0x08},
      {"AskSaveOnGoBack", 0xC2E, 1, 0},     {"SwapMethod", 0xC2F, 1, 0},
  };
  for (const auto& c : cases) {
    const unsigned v = c.width == 2 ? Word(Area() + c.offset) : Area()[c.offset];
    EXPECT_EQ(v, c.value) << c.name;
  }
  // The struct reads the same bytes.
  const auto& a = *reinterpret_cast<const ConfigArea*>(Area());
  // One field near the front, one next to it and one behind the large tables: a wrong size for
  // something in between would shift HotkeyScanCode away from 0xC2C.
  EXPECT_EQ(a.RightMargin, 72);
  EXPECT_EQ(a.HeapLimit, 0x3F40);
  EXPECT_EQ(a.HotkeyScanCode, 0x10);
}

TEST(DeliveredConfigArea, TextFieldsAreZeroFilled) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    size_t offset;
    size_t size;
    std::string text;
  };
  // The default extensions are six slots of five bytes, each extension filled up with NULs. The s
  // suffix keeps the NULs inside the literal, which would otherwise end at ".c"; it holds 29
  // characters, and the resize below adds the thirtieth.
  const Case cases[] = {
      {"signature", 0x000, 29, "Pelma TSR v1.1  Feb 1990"},
      {"pairs", 0x0AF, 8, "([\"{)]\"}"},
      {"find options", 0x0B7, 6, "I"},
      {"replace options", 0x0BD, 8, ""},
      {"default extensions", 0x0C5, 30, ".c\0\0\0.pas\0.inc\0.asm\0.h\0\0\0.doc"s},
      {"reserved 0A5, 0AD", 0x0A5, 2, ""},
      {"reserved 074", 0x074, 8, ""},
      {"HotkeyName", 0xC31, 44, "<Alt Q>"},
  };
  for (const auto& c : cases) {
    std::string want = c.text;
    // Fills up to the whole field, so that stray bytes behind the text fail the comparison as
    // well.
    want.resize(c.size, '\0');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Area() + c.offset), c.size), want)
        << c.name;
  }
  // The notice is a single printable line, and zero-terminated inside its field.
  const char* notice = reinterpret_cast<const char*>(Area() + 0x01D);
  // The field is 57 bytes long and follows the 29 of the signature, ending at 0x056 where
  // BlockColour begins. A result of 57 would mean that it has no NUL.
  const size_t n = strnlen(notice, 57);
  EXPECT_GT(n, 10u);
  EXPECT_LT(n, 57u);
  // The cast matters: isprint is undefined for a negative char.
  for (size_t i = 0; i < n; ++i) EXPECT_TRUE(std::isprint(uint8_t(notice[i]))) << i;
  for (size_t i = n; i < 57; ++i) EXPECT_EQ(notice[i], 0) << i;
}

TEST(DeliveredConfigArea, TabTable) {
  struct Case {
    const char* extension;
    uint16_t physical, cursor;
  };
  const Case cases[] = {{".c", 4, 4},   {".pas", 2, 2}, {".inc", 2, 2},
                        {".asm", 8, 8}, {".h", 8, 8},   {".doc", 8, 8}};
  const auto& a = *reinterpret_cast<const ConfigArea*>(Area());
  // An entry takes ten bytes: five for the extension with its NULs, a word for the physical and
  // one for the cursor tab width, and a zero byte. Six of them from 0x0E5 end at 0x121, where the
  // one-key table starts.
  for (size_t i = 0; i < 6; ++i) {
    const uint8_t* e = Area() + 0x0E5 + 10 * i;
    std::string ext(reinterpret_cast<const char*>(e), 5);
    EXPECT_EQ(ext, std::string(cases[i].extension) + std::string(5 - strlen(cases[i].extension), '\0'));
    EXPECT_EQ(Word(e + 5), cases[i].physical) << i;
    EXPECT_EQ(Word(e + 7), cases[i].cursor) << i;
    EXPECT_EQ(e[9], 0) << i;
    EXPECT_EQ(a.TabTable[i].CursorTabWidth, cases[i].cursor);
  }
}

TEST(DeliveredConfigArea, OneKeyTable) {
  struct Case {
    const char* key;
    uint16_t code;
    uint8_t command;
  };
  // The key code is the index into the table and the byte found there is the command. Ctrl with a
  // letter counts up from 0x100, so Ctrl-D is 0x103 and Ctrl-X 0x117. Different keys may share a
  // command, as Down and Ctrl-X do with 3. 127 marks the first key of a two-key sequence, and 128
  // a key without a command.
  const Case cases[] = {
      {"Ctrl-PgUp", 0x84, 0},     {"Home", 0x47, 1},           {"Ctrl-Home", 0x77, 2},
      {"Down", 0x50, 3},          {"Ctrl-X", 0x117, 3},        {"Ctrl-D", 0x103, 5},
      {"Ctrl-PgDn", 0x76, 7},     {"Ctrl-End", 0x75, 9},       {"Ctrl-J", 0x109, 12},
      {"Ctrl-Down", 0x91, 15},    {"Ctrl-Up", 0x8D, 16},       {"Shift-F5", 0x58, 18},
      {"F5", 0x3F, 19},           {"PgDn", 0x51, 21},          {"Alt-F5", 0x6C, 24},
      {"Ctrl-Z", 0x119, 26},      {"Ctrl-Right", 0x74, 29},    {"Ctrl-A", 0x100, 28},
      {"Ctrl-H", 0x107, 32},      {"Backspace", 0x120, 32},    {"Del", 0x53, 33},
      {"Alt-D", 0x20, 34},        {"Ctrl-Backspace", 0x12D, 35}, {"Ctrl-_", 0x11E, 39},
      {"Alt-F2", 0x69, 41},       {"Ctrl-P", 0x10F, 43},       {"Enter", 0x123, 44},
      {"keypad Enter", 0x12E, 44}, {"Alt-S", 0x1F, 45},        {"grey +", 0x126, 48},
      {"grey -", 0x127, 50},      {"grey *", 0x125, 60},       {"Alt-A", 0x1E, 52},
      {"Shift-F8", 0x5B, 62},     {"Alt-U", 0x16, 64},         {"F3", 0x3D, 73},
      {"Alt-W", 0x11, 83},        {"Ctrl-]", 0x11C, 92},       {"Alt-=", 0x83, 92},
      {"Ctrl-M", 0x10C, 94},      {"Shift-Tab", 0x0F, 103},    {"Tab", 0x121, 104},
      {"Ctrl-I", 0x108, 104},     {"Ins", 0x52, 113},          {"Alt-F9", 0x70, 115},
      {"Shift-F1", 0x54, 116},    {"Alt-F1", 0x68, 117},       {"Esc", 0x124, 118},
      {"Alt-F3", 0x6A, 121},      {"Alt-H", 0x23, 122},        {"F1", 0x3B, 122},
      {"F9", 0x43, 124},          {"Alt-B", 0x30, 126},        {"Alt-F10", 0x71, 129},
      {"Ctrl-Enter", 0x122, 133}, {"Ctrl-keypad Enter", 0x12F, 133}, {"Ctrl-F1", 0x5E, 135},
      {"Alt-K", 0x25, 139},       {"Alt-Z", 0x2C, 140},        {"Ctrl-PrtSc", 0x72, 141},
      {"Alt-1", 0x78, 142},       {"Alt-3", 0x7A, 144},        {"Shift-F3", 0x56, 151},
      {"Ctrl-F10", 0x67, 163},
      {"Ctrl-B", 0x101, 127},     {"Ctrl-K", 0x10A, 127},      {"Ctrl-O", 0x10E, 127},
      {"Ctrl-Q", 0x110, 127},
      {"F10", 0x44, 128},         {"Alt-T", 0x14, 128},        {"Ctrl-[", 0x11A, 128},
      {"/", 0x129, 128},          {"keypad 0", 0x12A, 128},    {"code 0", 0x00, 128},
  };
  const uint8_t* table = Area() + 0x121;
  for (const auto& c : cases) EXPECT_EQ(table[c.code], c.command) << c.key;

  // Exactly the default single keys are assigned, four of them prefix keys.
  EXPECT_EQ(std::count_if(table, table + 0x130, [](uint8_t b) { return b != 0x80; }), 111);
  // 0x7F is 127, the prefix mark: Ctrl-B, Ctrl-K, Ctrl-O and Ctrl-Q, the same four that head the
  // two-key table.
  EXPECT_EQ(std::count(table, table + 0x130, uint8_t(0x7F)), 4);
}

// The entries of the two-key table: prefix code and its (second code, command) triples.
struct TwoKeyEntry {
  uint16_t prefix;
  std::vector<std::pair<uint16_t, uint8_t>> triples;
};

// Reads entries of a prefix word, a count byte and that many triples of three bytes: a word for
// the second key and a byte for the command. A zero word in place of a prefix ends the table.
// *used receives the offset of that end mark, so that a caller can check what lies behind it.
std::vector<TwoKeyEntry> ParseTwoKeyTable(const uint8_t* t, size_t size, size_t* used) {
  std::vector<TwoKeyEntry> entries;
  size_t p = 0;
  while (p + 2 <= size && Word(t + p) != 0) {
    TwoKeyEntry e{Word(t + p), {}};
    const uint8_t n = t[p + 2];
    p += 3;
    for (uint8_t i = 0; i < n && p + 3 <= size; ++i, p += 3) e.triples.push_back({Word(t + p), t[p + 2]});
    entries.push_back(e);
  }
  *used = p;
  return entries;
}

TEST(DeliveredConfigArea, TwoKeyTableStructure) {
  const uint8_t* t = Area() + 0x251;
  size_t used = 0;
  const auto entries = ParseTwoKeyTable(t, 193, &used);
  // Has to stop the test on failure, since the loop below indexes four entries.
  ASSERT_EQ(entries.size(), 4u);
  const std::pair<uint16_t, size_t> shape[] = {{0x101, 3}, {0x10A, 19}, {0x10E, 12}, {0x110, 16}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(entries[i].prefix, shape[i].first) << i;
    EXPECT_EQ(entries[i].triples.size(), shape[i].second) << i;
    for (size_t k = 0; k < entries[i].triples.size(); ++k) {
      const uint16_t second = entries[i].triples[k].first;
      // These are the codes of Ctrl-A to Ctrl-Z, so the second key of a sequence is stored as a
      // control key.
      EXPECT_TRUE(second >= 0x100 && second <= 0x119) << std::hex << second;
      if (k > 0) {
        // Strictly ascending, which also rules out the same second key twice under one prefix.
        EXPECT_LT(entries[i].triples[k - 1].first, second) << i << " " << k;
      }
    }
  }
  // Four entries with 3 + 19 + 12 + 16 = 50 triples: 4 * 3 bytes of heads and 50 * 3 of triples
  // make 162.
  EXPECT_EQ(used, 162u);
  // The table's 193 bytes from 0x251 end at 0x312, where the macros start.
  for (size_t i = used; i < 193; ++i) ASSERT_EQ(t[i], 0) << i;  // end mark and the rest
}

TEST(DeliveredConfigArea, TwoKeySequences) {
  struct Case {
    const char* keys;
    uint16_t prefix, second;
    uint8_t command;
  };
  const Case cases[] = {
      {"^B A", 0x101, 0x100, 47}, {"^B L", 0x101, 0x10B, 53}, {"^B S", 0x101, 0x112, 63},
      {"^K B", 0x10A, 0x101, 55}, {"^K C", 0x10A, 0x102, 49}, {"^K D", 0x10A, 0x103, 68},
      {"^K H", 0x10A, 0x107, 64}, {"^K L", 0x10A, 0x10B, 155}, {"^K P", 0x10A, 0x10F, 78},
      {"^K S", 0x10A, 0x112, 82}, {"^K T", 0x10A, 0x113, 58}, {"^K X", 0x10A, 0x117, 69},
      {"^K Z", 0x10A, 0x119, 75}, {"^O C", 0x10E, 0x102, 84}, {"^O G", 0x10E, 0x106, 85},
      {"^O L", 0x10E, 0x10B, 99}, {"^O R", 0x10E, 0x111, 123}, {"^O S", 0x10E, 0x112, 90},
      {"^O T", 0x10E, 0x113, 154}, {"^O W", 0x10E, 0x116, 114}, {"^Q A", 0x110, 0x100, 108},
      {"^Q B", 0x110, 0x101, 11}, {"^Q F", 0x110, 0x105, 107}, {"^Q L", 0x110, 0x10B, 125},
      {"^Q Q", 0x110, 0x110, 159}, {"^Q R", 0x110, 0x111, 0}, {"^Q T", 0x110, 0x113, 134},
      {"^Q Y", 0x110, 0x118, 37},
      {"^B K unassigned", 0x101, 0x10A, 128}, {"^Q Z unassigned", 0x110, 0x119, 128},
      {"^X A no prefix", 0x117, 0x100, 128},
  };
  size_t used = 0;
  const auto entries = ParseTwoKeyTable(Area() + 0x251, 193, &used);
  for (const auto& c : cases) {
    // Stays 128, no command, when nothing matches. That covers both an unassigned second key, as
    // in ^B K, and a first key that is no prefix, as in ^X A.
    uint8_t command = 128;
    for (const auto& e : entries) {
      if (e.prefix != c.prefix) continue;
      for (const auto& [second, cmd] : e.triples)
        if (second == c.second) command = cmd;
    }
    EXPECT_EQ(command, c.command) << c.keys;
  }
}

TEST(DeliveredConfigArea, MacroTable) {
  struct Macro {
    uint16_t key;
    std::vector<uint8_t> body;
  };
  // A body is a string of command numbers, and 40, TypeChar, is followed by the character to type:
  // {120, 40, 'f'} is MainMenu and then the letter f.
  const Macro expected[] = {
      {0x11C, {149, 58, 48, 150, 67, 60, 44}},
      {0x21, {120, 40, 'f'}},
      {0x19, {120, 40, 'p'}},
      {0x10, {120, 40, 'q'}},
      {0x83, {58, 48, 107, 60, 44, 44}},
  };
  const uint8_t* t = Area() + 0x312;
  size_t p = 0;
  std::vector<Macro> found;
  // A record is a length word, a key word and the body. The length counts the body alone, so the
  // first macro with its 7 bytes takes 11. 0xFFFF in place of a length ends the table.
  while (p + 2 <= 513 && Word(t + p) != 0xFFFF) {
    const uint16_t length = Word(t + p);
    // Comes before the copy, so that a wrong length stops the test instead of reading beyond the
    // table.
    ASSERT_LE(p + 4 + length, 513u);
    found.push_back({Word(t + p + 2), std::vector<uint8_t>(t + p + 4, t + p + 4 + length)});
    p += 4 + length;
  }
  ASSERT_EQ(found.size(), std::size(expected));
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].key, expected[i].key) << i;
    EXPECT_EQ(found[i].body, expected[i].body) << i;
  }
  for (size_t i = p; i < 513; ++i) ASSERT_EQ(t[i], 0xFF) << i;  // end mark and the rest

  // The keys that play a macro are exactly the keys that have one.
  const uint8_t* oneKey = Area() + 0x121;
  std::vector<uint16_t> playing;
  for (uint16_t code = 0; code < 0x130; ++code)
    if (oneKey[code] == 92) playing.push_back(code);
  std::vector<uint16_t> withMacro;
  for (const auto& m : found) withMacro.push_back(m.key);
  // The codes in playing were collected in ascending order, so the macro keys are sorted to match.
  // Comparing whole lists also catches a key with two macros, which would stand in withMacro
  // twice.
  std::sort(withMacro.begin(), withMacro.end());
  EXPECT_EQ(playing, withMacro);
}

TEST(LoadConfigArea, CopiesTheDeliveredBytes) {
  // One guard byte on either side of the area: both must still be 0xAA afterwards, which shows a
  // copy that begins too early or runs too far.
  std::vector<uint8_t> target(kConfigAreaSize + 2, 0xAA);
  auto* area = reinterpret_cast<ConfigArea*>(target.data() + 1);
  LoadConfigArea(*area);
  EXPECT_EQ(std::memcmp(area, Area(), kConfigAreaSize), 0);
  EXPECT_EQ(area->InsertMode, 1);
  EXPECT_EQ(target.front(), 0xAA);
  EXPECT_EQ(target.back(), 0xAA);
}

bool ContainsIgnoringCase(const std::string& hay, const std::string& needle) {
  // tolower is undefined for a negative char, hence the casts.
  auto eq = [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); };
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), eq) != hay.end();
}

TEST(DeliveredConfigArea, TheExecutableCarriesItOnceWhereTheTransferUtilityLooks) {
  std::ifstream f("/proc/self/exe", std::ios::binary);
  ASSERT_TRUE(f);
  // The extra parentheses around the first iterator keep the line from being parsed as the
  // declaration of a function.
  const std::string file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());

  // Built at run time so that this test adds no copy of the marker to the file.
  volatile uint8_t length = 3;
  const std::string marker = {char(length), char(length + 0x53), char(length + 0x4C),
                              char(length + 0x53)};
  std::vector<size_t> places;
  // Searching on from p + 1 finds overlapping copies too.
  for (size_t p = file.find(marker); p != std::string::npos; p = file.find(marker, p + 1))
    places.push_back(p);
  ASSERT_EQ(places.size(), 1u);
  const size_t at = places[0];
  // The four marker bytes have to end below offset 65520 of the file.
  EXPECT_LT(at + 4, 65520u);
  // Guards the unsigned subtractions below: with a smaller offset, block or block - 86 would wrap
  // to a huge number.
  ASSERT_GE(at, kConfigMarkerInBlock + 86);

  const size_t block = at - kConfigMarkerInBlock;
  // The 86 bytes in front of the block and its first byte; the signature text has to lie within
  // them.
  const std::string window = file.substr(block - 86, 87);
  EXPECT_TRUE(ContainsIgnoringCase(window, "pelma tsr v1.1"));
  // Signatures of other versions, tried before this one, must not match.
  for (const char* other : {"pelma v2.07", "pelma v2.08", "pelma v2.1", "pelma for os/2 v1.5"})
    EXPECT_FALSE(ContainsIgnoringCase(window, other)) << other;

  // The bytes in the file are the ones the editor loads.
  ASSERT_LE(block - kConfigBlockOffset + kConfigAreaSize, file.size());
  // Going back by kConfigBlockOffset leads from the block to the start of the area in the file.
  EXPECT_EQ(std::memcmp(file.data() + block - kConfigBlockOffset, Area(), kConfigAreaSize), 0);
}

TEST(DeliveredConfigArea, LiesInReadOnlyMemory) {
  std::ifstream maps("/proc/self/maps");
  ASSERT_TRUE(maps);
  const auto addr = reinterpret_cast<uintptr_t>(Area());
  std::string line;
  bool found = false;
  while (std::getline(maps, line)) {
    std::istringstream in(line);
    // A line of the map starts with "low-high perms", both addresses in hexadecimal; dash takes up
    // the sign between them.
    uintptr_t lo = 0, hi = 0;
    char dash = 0;
    std::string perms;
    in >> std::hex >> lo >> dash >> hi >> perms;
    // The whole area must fit into one mapping. If it were spread over two, neither would match
    // and found would stay false.
    if (addr >= lo && addr + kConfigAreaSize <= hi) {
      found = true;
      EXPECT_EQ(perms[0], 'r') << line;
      // The second permission letter is w for memory that can be written, so a dash means that a
      // stray store into the defaults faults.
      EXPECT_EQ(perms[1], '-') << line;
    }
  }
  // Without this the test would pass when no mapping matched and nothing had been checked.
  EXPECT_TRUE(found);
}

}  // namespace
