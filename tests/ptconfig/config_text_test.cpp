// The configuration area as text: key and command names, the help text laid out from the
// bindings, statements and their refusals, export and import.
#include "ptconfig/config_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/base/commands.h"
#include "editor/base/config_area.h"
#include "editor/base/help_text.h"
#include "editor/base/key_codes.h"

namespace {

using ptconfig::Key;

// Checks the text form of the configuration area in memory, without an executable. Tests start
// from Delivered(), a private copy of the built-in area, so changes do not leak from one to
// another. Most pass statements through Apply(), which gives an empty string on success and the
// reason on a refusal, and then look at single fields, at decoded help rows or at the whole area
// as bytes. Where no statement fits, they use a ptconfig::Session directly and call Finish()
// before reading the area.
ConfigArea Delivered() {
  ConfigArea a;
  std::memcpy(&a, DeliveredConfigArea(), sizeof a);
  return a;
}

// Comparing the whole area catches changes in fields a test does not name, reserved ones included.
std::vector<uint8_t> Bytes(const ConfigArea& a) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&a);
  return {p, p + sizeof a};
}

// The field at its full length and still coded, so bytes behind the end of the text count in a
// comparison too.
std::vector<uint8_t> Help(const ConfigArea& a) {
  return {a.HelpText, a.HelpText + sizeof a.HelpText};
}

// Row n (1-based) of the area's help screen.
std::string HelpRow(const ConfigArea& a, size_t n) {
  const auto lines = DecodeHelpText(a.HelpText, sizeof a.HelpText);
  // n starts at 1, so row 8 is lines[7]; 0 is not allowed. A row past the end gives an empty
  // string instead of an index out of range.
  return n <= lines.size() ? lines[n - 1] : "";
}

std::string Apply(ConfigArea& a, const std::string& text) {
  std::string reason;
  if (!ptconfig::Import(a, text, &reason)) return reason;
  return "";
}

TEST(PtconfigKeys, EveryCodeHasANameThatReadsBack) {
  for (uint16_t code = 0; code < key::kOneKeyTableSize; ++code) {
    const std::string name = ptconfig::KeyName({code, 0});
    EXPECT_EQ(ptconfig::ParseKey(name), (Key{code, 0})) << name;
  }
  // A step of 7 takes a sample of the prefixes, to be combined with every second key.
  for (uint16_t prefix = 0; prefix < key::kOneKeyTableSize; prefix += 7)
    for (char second = 'A'; second <= '_'; ++second) {
      // 'A' to '_' less '@' gives 1 to 31. Zero is left out because a second code of 0 marks a
      // single key.
      const Key k{prefix, key::CtrlChar(uint8_t(second - '@'))};
      EXPECT_EQ(ptconfig::ParseKey(ptconfig::KeyName(k)), k) << ptconfig::KeyName(k);
    }
}

TEST(PtconfigKeys, Spellings) {
  struct Case {
    const char* name;
    std::optional<Key> key;
  };
  const Key ctrlQF{key::Ctrl('Q'), key::Ctrl('F')};
  // A second key written bare means its control character, so F and ^F are the same there. ^Q1 is
  // refused, as is a name that is only the start of one, such as "grey".
  const Case cases[] = {
      {"^QF", ctrlQF},
      {"^qf", ctrlQF},
      {"^Q F", ctrlQF},
      {"^Q^F", ctrlQF},
      {"Ctrl-Q Ctrl-F", ctrlQF},
      {"@E", Key{key::Alt('E'), 0}},
      {"Alt-E", Key{key::Alt('E'), 0}},
      {"#F1", Key{key::ShiftF(1), 0}},
      {"Shift-F1", Key{key::ShiftF(1), 0}},
      {"@F10", Key{key::AltF(10), 0}},
      {"F12", Key{0x86, 0}},
      {"^Up", Key{key::kCtrlUp, 0}},
      {"^Down", Key{key::kCtrlDown, 0}},
      {"grey +", Key{key::kGreyPlus, 0}},
      {"Grey+", Key{key::kGreyPlus, 0}},
      {"^PrtSc", Key{key::kCtrlPrtSc, 0}},
      {"^]", Key{key::kCtrlRightBracket, 0}},
      {"Enter", Key{key::kEnter, 0}},
      {"0x0C5", Key{0xC5, 0}},
      {"^U P", Key{key::Ctrl('U'), key::Ctrl('P')}},
      {"", std::nullopt},
      {"F13", std::nullopt},
      {"grey", std::nullopt},
      {"^Q1", std::nullopt},
      {"0x130", std::nullopt},
      {"x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ptconfig::ParseKey(c.name), c.key) << c.name;
  // Written back as the help screen writes them.
  EXPECT_EQ(ptconfig::KeyName(ctrlQF), "^QF");
  // The space is needed: letter case does not matter in key names, so "^UP" would be read as ^Up,
  // the cursor key.
  EXPECT_EQ(ptconfig::KeyName({key::Ctrl('U'), key::Ctrl('P')}), "^U P");
}

TEST(PtconfigCommands, NamesReadBack) {
  for (unsigned n = 0; n < 256; ++n) {
    const std::string_view name = ptconfig::CommandName(uint8_t(n));
    // Numbers without a command have an empty name, which ParseCommand refuses, so they cannot be
    // read back.
    if (name.empty()) continue;
    EXPECT_EQ(ptconfig::ParseCommand(name), uint8_t(n)) << name;
  }
  EXPECT_EQ(ptconfig::ParseCommand("gotoline"), cmd::GotoLine);
  // One name is the beginning of the other, so the parser has to match whole names to keep the two
  // commands apart.
  EXPECT_EQ(ptconfig::ParseCommand("ResizeWindow"), cmd::ResizeWindow);
  EXPECT_EQ(ptconfig::ParseCommand("ResizeWindowAlt"), cmd::ResizeWindowAlt);
  EXPECT_EQ(ptconfig::ParseCommand("PrefixKey"), cmd::PrefixKey);
  EXPECT_FALSE(ptconfig::ParseCommand("NoSuchCommand"));
  EXPECT_FALSE(ptconfig::ParseCommand(""));
}

// Compares the coded bytes, not the decoded rows, so the coding has to agree as well as the
// layout.
TEST(PtconfigHelp, DeliveredTextIsTheLayoutOfTheDeliveredKeys) {
  const ConfigArea a = Delivered();
  EXPECT_EQ(ptconfig::GeneratedHelpText(a), Help(a));
}

TEST(PtconfigHelp, FollowsTheBindings) {
  ConfigArea a = Delivered();
  ASSERT_EQ(Apply(a, "bind ^QZ GotoLine"), "");
  // The 25 characters are the first column: the command name padded to 17, then its keys. "^J ^QZ"
  // ends at 23, and two blanks follow.
  EXPECT_EQ(HelpRow(a, 8).substr(0, 25), "  GotoLine       ^J ^QZ  ");
  ASSERT_EQ(Apply(a, "unbind ^J"), "");
  EXPECT_EQ(HelpRow(a, 8).substr(0, 25), "  GotoLine       ^QZ     ");
  // A delivered second key shows when the delivered one is gone (DelLine: @D, ^Y).
  ASSERT_EQ(Apply(a, "unbind @D"), "");
  EXPECT_NE(HelpRow(a, 18).find("   DelLine          ^Y       "), std::string::npos)
      << HelpRow(a, 18);
  // With its last key gone the command keeps its place in the screen, with blanks for keys.
  ASSERT_EQ(Apply(a, "unbind ^QZ"), "");
  EXPECT_EQ(HelpRow(a, 8).substr(0, 25), "  GotoLine               ");
  // Keys that do not fit before the next column are left out.
  ASSERT_EQ(Apply(a, "bind F11 MarkLine\nbind F12 MarkLine"), "");
  // A separate import, since one text may set a key only once and F11 was bound in the one before.
  ASSERT_EQ(Apply(a, "bind F11 Cut"), "");
  // The last column starts at 56 and its keys at 73. "@L F12" and "grey -" both end at 79; F11,
  // now a second key of Cut, would reach 83 and is left out.
  EXPECT_EQ(HelpRow(a, 6).substr(56), "  MarkLine       @L F12");
  EXPECT_EQ(HelpRow(a, 9).substr(56), "  Cut            grey -");
}

TEST(PtconfigHelp, AUsersOwnTextStays) {
  ConfigArea a = Delivered();
  ptconfig::Session s(a);
  std::string reason;
  ASSERT_TRUE(s.SetHelp({"my keys", "", "^QZ goes to a line"}, &reason)) << reason;
  s.Finish();
  // An empty line comes back as a single blank.
  EXPECT_EQ(DecodeHelpText(a.HelpText, sizeof a.HelpText),
            (std::vector<std::string>{"my keys", " ", "^QZ goes to a line"}));
  const std::vector<uint8_t> own = Help(a);
  // The binding itself is made, but a text that is not the generated one is not laid out anew.
  ASSERT_EQ(Apply(a, "bind ^QZ GotoLine"), "");
  EXPECT_EQ(Help(a), own);
  // The layout is made from the bindings as they are now, so ^QZ appears although it was bound
  // while the user's text was in place.
  ASSERT_EQ(Apply(a, "help generated"), "");
  EXPECT_EQ(HelpRow(a, 8).substr(0, 25), "  GotoLine       ^J ^QZ  ");
}

TEST(PtconfigHelp, RefusedTexts) {
  std::string reason;
  EXPECT_FALSE(ptconfig::CodedHelpText({std::string(133, 'x')}, &reason));
  EXPECT_NE(reason.find("longer than 132"), std::string::npos) << reason;
  // 90 lines of 20 different characters: more than the field's 1800 bytes.
  std::vector<std::string> lines(90, "abcdefghijklmnopqrst");
  EXPECT_FALSE(ptconfig::CodedHelpText(lines, &reason));
  EXPECT_NE(reason.find("does not fit"), std::string::npos) << reason;
  // The length must be given: built from the bare literal, the string would end at the zero byte
  // and be a plain "a".
  EXPECT_FALSE(ptconfig::CodedHelpText({std::string("a\0b", 3)}, &reason));
}

TEST(PtconfigStatements, ChangeTheirFields) {
  ConfigArea a = Delivered();
  // "set" may be left out before a name. The order of the tab lines matters: the delivered table
  // is full with six extensions, so .pas has to go before .txt finds a place.
  ASSERT_EQ(Apply(a,
                  "EnhancedKeyboard 1\n"
                  "set TabsOut 1\n"
                  "TextColour 0x1E\n"
                  "SwapDrive t:\n"
                  "HeapLimit 8192\n"
                  "FindOptions \"IW\"\n"
                  "HotkeyName \"<Alt Z>\"\n"
                  "DefaultExtensions .txt .md\n"
                  "tab .pas none\n"
                  "tab .txt 2 4\n"
                  "bind F12 Help\n"
                  "macro @T \"ab\" Return\n"),
            "");
  EXPECT_EQ(a.EnhancedKeyboard, 1);
  EXPECT_EQ(a.TabsOut, 1);
  EXPECT_EQ(uint16_t(a.TextColour), 0x1E);
  EXPECT_EQ(a.SwapDrive, 'T');
  EXPECT_EQ(uint16_t(a.HeapLimit), 8192);
  EXPECT_STREQ(a.FindOptions, "IW");
  EXPECT_STREQ(a.HotkeyName, "<Alt Z>");
  // The statement replaces the whole list: entries after the last one given are cleared.
  EXPECT_STREQ(a.DefaultExtensions[0], ".txt");
  EXPECT_STREQ(a.DefaultExtensions[1], ".md");
  EXPECT_STREQ(a.DefaultExtensions[2], "");
  // .pas is gone, the rest move up, .txt takes the freed end.
  const char* exts[] = {".c", ".inc", ".asm", ".h", ".doc", ".txt"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(a.TabTable[i].Extension, exts[i]);
  EXPECT_EQ(uint16_t(a.TabTable[5].PhysicalTabWidth), 2);
  EXPECT_EQ(uint16_t(a.TabTable[5].CursorTabWidth), 4);
  EXPECT_EQ(a.OneKeyTable[0x86], cmd::Help);
  // The macro statement binds the key as well; no bind line for @T is needed.
  EXPECT_EQ(a.OneKeyTable[key::Alt('T')], cmd::MacroPlay);
  std::string shown, reason;
  ASSERT_TRUE(ptconfig::Show(a, {"macros"}, &shown, &reason));
  EXPECT_NE(shown.find("@T           \"ab\" Return"), std::string::npos) << shown;
}

// The (prefix, second, command) triples of the two-key table, in table order.
std::vector<std::array<unsigned, 3>> Sequences(const ConfigArea& a) {
  std::vector<std::array<unsigned, 3>> out;
  const uint8_t* t = a.TwoKeyTable;
  // An entry is a prefix (two bytes, low byte first), a count, and that many triples of second key
  // and command. A prefix with two sequences thus takes 3 + 2 * 3 = 9 bytes. A prefix of zero ends
  // the table, and an entry with a count of 0 adds nothing to the result.
  for (size_t p = 0; t[p] | t[p + 1];) {
    const unsigned prefix = t[p] | t[p + 1] << 8, n = t[p + 2];
    p += 3;
    for (unsigned i = 0; i < n; ++i, p += 3)
      out.push_back({prefix, unsigned(t[p] | t[p + 1] << 8), t[p + 2]});
  }
  return out;
}

TEST(PtconfigStatements, TwoKeyBindingsKeepTheirTableInOrder) {
  ConfigArea a = Delivered();
  const auto before = Sequences(a);
  // One statement for each kind of change: a sequence added to a prefix, one replaced in place, a
  // prefix removed with all its sequences, and a new prefix made from a key.
  ASSERT_EQ(Apply(a, "bind ^QZ GotoLine\nbind ^QA Find\nunbind ^K\nbind ^\\Q Sort"), "");
  EXPECT_EQ(a.OneKeyTable[key::Ctrl('K')], cmd::NoCommand);
  EXPECT_EQ(a.OneKeyTable[key::CtrlChar(0x1C)], cmd::PrefixKey);
  std::vector<std::array<unsigned, 3>> expected;
  for (const auto& s : before) {
    if (s[0] == key::Ctrl('K')) continue;
    expected.push_back(s);
    if (s[0] == key::Ctrl('Q') && s[1] == key::Ctrl('A')) expected.back()[2] = cmd::Find;
    // ^Z (1Ah) belongs directly behind ^Y (19h), the delivered sequence before it; second keys are
    // kept in ascending order.
    if (s[0] == key::Ctrl('Q') && s[1] == key::Ctrl('Y'))
      expected.push_back({key::Ctrl('Q'), key::Ctrl('Z'), cmd::GotoLine});
  }
  expected.push_back({key::CtrlChar(0x1C), key::Ctrl('Q'), cmd::Sort});
  EXPECT_EQ(Sequences(a), expected);
  // The rest of the field stays zero.
  const size_t used = 3 * (expected.size() + 4);
  for (size_t i = used; i < sizeof a.TwoKeyTable; ++i) ASSERT_EQ(a.TwoKeyTable[i], 0) << i;
}

TEST(PtconfigStatements, RefusalsNameTheLineAndLeaveTheAreaAlone) {
  struct Case {
    const char* text;
    const char* reason;
  };
  std::string fullTwoKeys, fullMacros;
  for (char c = 'A'; c <= 'Z'; ++c) fullTwoKeys += std::string("bind ^B") + c + " Find\n";
  // A macro of ten characters takes 4 bytes of header and, at two bytes a character as in the
  // macro file further down, 20 more. The 22nd would bring the table to 528 bytes, over its 513.
  for (char c = 'A'; c <= 'Z'; ++c) fullMacros += std::string("macro @") + c + " \"0123456789\"\n";
  // The cases hold bare pointers, so both long texts must be complete by now and stay unchanged
  // until the loop ends.
  const Case cases[] = {
      {"NoSuchOption 1", "line 1: unknown name NoSuchOption"},
      {"# a comment\n\nEnhancedKeyboard on", "line 3: EnhancedKeyboard: on is no number"},
      {"EnhancedKeyboard 2", "line 1: EnhancedKeyboard: 2 is outside 0 or 1"},
      {"EnhancedKeyboard", "line 1: EnhancedKeyboard takes 0 or 1: the value is missing"},
      {"RightMargin 0", "line 1: RightMargin: 0 is outside 1..512"},
      {"HeapLimit 65536", "line 1: HeapLimit: 65536 is outside 0..65535"},
      {"SwapDrive 12", "line 1: SwapDrive: 12 is no drive (A..Z or *)"},
      {"FindOptions \"ABCDEF\"", "line 1: FindOptions takes up to 5 characters"},
      {"Pairs \"()\"", "line 1: Pairs takes 8 characters"},
      {"TabsOut 1\nTabsOut 0", "line 2: TabsOut was set on line 1 already"},
      {"bind ^QZ Find\nbind ^Q Z GotoLine", "line 2: ^QZ was set on line 1 already"},
      {"bind @T Find\nmacro @T \"x\"", "line 2: @T is bound on line 1 and cannot play a macro"},
      {"bind ^Q Find", "line 1: ^Q is the prefix of 16 two-key bindings"},
      {"bind ^XA Find", "line 1: ^X is bound to CursorDown, not a prefix key"},
      {"bind F13 Find", "line 1: unknown key F13"},
      {"bind F12 NoSuchCommand", "line 1: unknown command NoSuchCommand"},
      {"bind F12", "line 1: bind takes a key and a command"},
      {"macro ^QZ Find", "line 1: a macro plays from a single key, not ^QZ"},
      {fullTwoKeys.c_str(), "the two-key table is full (193 bytes)"},
      {fullMacros.c_str(), "the macro table is full (513 bytes)"},
      {"tab .pas none\ntab .a 1 1\ntab .b 1 1", "line 3: the tab table holds 6 extensions"},
      {"tab .c 0 4", "line 1: tab: 0 is no width of 1..255"},
      {"tab .pas none\ntab .txt 4 4\ntab .TXT 2 2",
       "line 3: the tab widths of .TXT was set on line 2 already"},
      {"raw 0xC1C 0", "line 1: raw: the bytes must lie in the configuration block"},
      {"raw 0x50 0", "line 1: raw: the bytes must lie in the configuration block"},
      {"HotkeyName \"<Alt Q>", "line 1: a quoted text is not closed"},
      {"help \"one\"\nhelp generated", "line 2: the help text was set on line 1 already"},
  };
  const ConfigArea delivered = Delivered();
  for (const Case& c : cases) {
    ConfigArea a = delivered;
    // The valid colour line in front makes each refusal come after a change was accepted, so the
    // byte comparison below also shows that earlier lines are undone.
    const std::string reason = Apply(a, std::string("TextColour 0x1E\n") + c.text);
    // The first line of each text is the colour: the lines named count from 2.
    std::string expected;
    for (const char* r = c.reason; *r;) {
      if (std::strncmp(r, "line ", 5) == 0 && std::isdigit(uint8_t(r[5]))) {
        char* end;
        expected += "line " + std::to_string(std::strtoul(r + 5, &end, 10) + 1);
        r = end;
      } else {
        expected += *r++;
      }
    }
    EXPECT_NE(reason.find(expected), std::string::npos) << c.text << "\ngave: " << reason;
    EXPECT_EQ(Bytes(a), Bytes(delivered)) << c.text;
  }
}

TEST(PtconfigMacros, FromAMacroFile) {
  ConfigArea a = Delivered();
  ptconfig::Session s(a);
  std::string reason;
  // F12 (86h) types "hi"; Alt-T (14h) adds a line.
  const std::vector<uint8_t> file = {4, 0, 0x86, 0, 40, 'h', 40, 'i', 1, 0, 0x14, 0, 30};
  ASSERT_TRUE(s.SetMacros(file, &reason)) << reason;
  s.Finish();
  EXPECT_EQ(std::vector<uint8_t>(a.MacroTable, a.MacroTable + file.size()), file);
  // Two bytes of FFh behind the last entry end the table.
  EXPECT_EQ(a.MacroTable[file.size()], 0xFF);
  EXPECT_EQ(a.MacroTable[file.size() + 1], 0xFF);
  // Loading the file also binds the keys it names, in the same way as the macro statement.
  EXPECT_EQ(a.OneKeyTable[0x86], cmd::MacroPlay);
  EXPECT_EQ(a.OneKeyTable[0x14], cmd::MacroPlay);

  const ConfigArea before = a;
  const std::vector<std::vector<uint8_t>> refused = {
      {4, 0, 0x86, 0, 40},           // an entry cut short
      {1, 0},                        // a header cut short
      {0, 0, 0x30, 0x01},            // a key beyond the one-key table
      std::vector<uint8_t>(520, 0),  // entries of length 0 overflowing the table
  };
  for (const auto& f : refused) {
    // Finish() is called after a refusal too, and must leave the macros loaded above untouched.
    ptconfig::Session t(a);
    EXPECT_FALSE(t.SetMacros(f, &reason)) << f.size();
    t.Finish();
    EXPECT_EQ(Bytes(a), Bytes(before));
  }
}

// An area with bytes the named lines cannot say: values outside their ranges, a table out of
// order, a two-key entry without sequences, bytes behind the tables' ends.
ConfigArea Scrambled(unsigned seed) {
  ConfigArea a = Delivered();
  // The generator gives the same numbers for the same seed everywhere, so a failure can be
  // repeated.
  std::mt19937 random(seed);
  auto byte = [&] { return uint8_t(random()); };
  a.reserved2[3] = byte();
  a.WordWrap = 2;
  a.TextColour = 0x1234;
  a.SwapDrive = '1';
  a.FindOptions[4] = 'x';  // behind the terminator
  a.TabTable[5].reserved = byte();
  a.OneKeyTable[5] = 20;                          // a number that is no command
  // Bytes 0 to 2 are the entry's header, so its first two triples lie at 3 to 5 and 6 to 8.
  std::swap(a.TwoKeyTable[3], a.TwoKeyTable[6]);  // the ^B entry's first two triples swapped
  std::swap(a.TwoKeyTable[4], a.TwoKeyTable[7]);
  std::swap(a.TwoKeyTable[5], a.TwoKeyTable[8]);
  // This index and the two below lie close to the ends of their fields (193, 513 and 1800 bytes),
  // behind the data in use.
  a.TwoKeyTable[190] = byte();
  a.MacroTable[500] = byte();
  a.HelpText[1790] = byte();
  return a;
}

TEST(PtconfigExport, ImportGivesTheAreaByteForByte) {
  const ConfigArea delivered = Delivered();
  ConfigArea changed = delivered;
  ASSERT_EQ(Apply(changed, "EnhancedKeyboard 1\nbind ^QZ GotoLine\nunbind @D\nmacro F12 \"x\""),
            "");
  ConfigArea own = delivered;
  ASSERT_EQ(Apply(own, "help \"mine\""), "");
  const ConfigArea sources[] = {delivered, changed, own, Scrambled(1), Scrambled(2)};
  // Into the delivered area, into one changed otherwise, and into one of zeros.
  ConfigArea zeros{};
  // Apart from the signature and the marker this target is all zeros, so a value missing from the
  // exported text shows up as a difference unless it is zero itself.
  std::memcpy(zeros.Signature, delivered.Signature, sizeof zeros.Signature);
  std::memcpy(zeros.Marker, delivered.Marker, sizeof zeros.Marker);
  const ConfigArea targets[] = {delivered, Scrambled(3), zeros};
  for (size_t s = 0; s < std::size(sources); ++s) {
    // Export sees only the source, not the area the text will go into. It therefore has to state
    // values that equal the delivered ones too, or a target changed elsewhere would keep its own.
    const std::string text = ptconfig::Export(sources[s]);
    for (size_t t = 0; t < std::size(targets); ++t) {
      ConfigArea into = targets[t];
      EXPECT_EQ(Apply(into, text), "") << "source " << s << " target " << t;
      std::vector<uint8_t> got = Bytes(into), want = Bytes(sources[s]);
      // The signature and the notice are the target's own.
      std::memcpy(want.data(), &targets[t], kConfigBlockOffset);
      // Compared byte by byte so that a failure names the offset, which leads to the field.
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "source " << s << " target " << t << " offset " << i;
    }
  }
  // The delivered area's export names every value: no raw bytes.
  EXPECT_EQ(ptconfig::Export(delivered).find("\nraw "), std::string::npos);
  // Changes made with ordinary statements can be written as such again; raw lines are left for
  // areas like the scrambled ones.
  EXPECT_EQ(ptconfig::Export(changed).find("\nraw "), std::string::npos);
}

TEST(PtconfigShow, NamesAndSections) {
  const ConfigArea a = Delivered();
  std::string out, reason;
  ASSERT_TRUE(ptconfig::Show(a, {"EnhancedKeyboard", "SwapDrive"}, &out, &reason));
  // The name takes 23 characters and the value 11; the range follows at 34, and 47 takes in the
  // blanks behind it.
  EXPECT_EQ(out.substr(0, out.find('\n')).substr(0, 47),
            "EnhancedKeyboard       0          0 or 1       ");
  EXPECT_NE(out.find("SwapDrive              C          A..Z or *"), std::string::npos) << out;
  // Emptied between calls so that the searches below can match only what the latest Show wrote.
  out.clear();
  ASSERT_TRUE(ptconfig::Show(a, {"keys"}, &out, &reason));
  EXPECT_NE(out.find("  ^QF          Find\n"), std::string::npos);
  EXPECT_NE(out.find("  grey +       Copy\n"), std::string::npos);
  EXPECT_EQ(out.find("Colours"), std::string::npos);
  out.clear();
  // An empty list of names asks for every section.
  ASSERT_TRUE(ptconfig::Show(a, {}, &out, &reason));
  for (const char* part : {"Colours", "Options:", "Tab table", "One-key table:", "Two-key table:",
                           "Macros:", "Help text:", "HelpColour", "  .pas   2    2\n"})
    EXPECT_NE(out.find(part), std::string::npos) << part;
  EXPECT_EQ(out.find("reserved"), std::string::npos);
  EXPECT_FALSE(ptconfig::Show(a, {"NoSuch"}, &out, &reason));
  EXPECT_NE(reason.find("unknown name NoSuch"), std::string::npos);
}

}  // namespace
