#include "platform/host/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios/key_names.h"
#include "platform/bios/keyboard_table.h"

namespace {

// A key by its BIOS name, or "#hh": a code page 437 character that comes without a key.
KeyEvent expected(const std::string& name) {
  // The digits after the # are hexadecimal: "#82" gives character 82h with scan code 0 and no
  // shift state.
  if (name[0] == '#') return KeyEvent{0, uint8_t(std::stoi(name.substr(1), nullptr, 16)), 0, false};
  auto ev = bios::keyByName(name);
  EXPECT_TRUE(ev.has_value()) << name;
  // An unknown name has already failed the test above; the empty event only avoids reading an
  // optional without a value.
  return ev.value_or(KeyEvent{});
}

// Takes only the keys that are complete by now. Bytes still waiting for the rest of a sequence
// stay in the decoder, so a later feed() or flush() can go on with them.
std::vector<KeyEvent> drain(KeyDecoder& d) {
  std::vector<KeyEvent> out;
  while (auto ev = d.nextKey()) out.push_back(*ev);
  return out;
}

std::string describe(const std::vector<KeyEvent>& keys) {
  std::string s;
  char buf[48];
  for (const KeyEvent& k : keys) {
    std::snprintf(buf, sizeof buf, "{%02X %02X %04X %d} ", k.scan, k.ch, k.shifts, k.extended);
    s += buf;
  }
  return s;
}

bool same(const std::vector<KeyEvent>& a, const std::vector<KeyEvent>& b) {
  // Must come first: the loop indexes b with a's size.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].scan != b[i].scan || a[i].ch != b[i].ch || a[i].shifts != b[i].shifts ||
        a[i].extended != b[i].extended) {
      return false;
    }
  }
  return true;
}

struct Case {
  // Read as a C string, so a NUL byte cannot stand inside a longer sequence; bytesOf() handles the
  // one that stands alone.
  const char* bytes;
  std::vector<uint16_t> words;  // the key words the BIOS stores for the keys; empty: none
  // Used for the test's name only. The keys are checked against the words, so a wrong text here
  // fails nothing.
  const char* what;
  // Rows that leave this out get 7Fh. It decides what byte 08h means: Ctrl-H (2308h) with the
  // default, Backspace (0E08h) when the terminal erases with 08h.
  uint8_t erase = 0x7F;         // the terminal's erase character
};

// A word holds the scan code in its high byte and the character in its low byte: 1E61h is scan
// code 1Eh with 'a' (61h). A hex escape in a literal swallows every hex digit that follows, so Esc
// and "1" are written as two adjacent literals; joined, they would be read as one escape.
const Case kCases[] = {
    // Plain characters and control characters.
    {"a", {0x1E61}, "a"},
    {"A", {0x1E41}, "A"},
    {"~", {0x297E}, "~"},
    {" ", {0x3920}, "Space"},
    {"\x01", {0x1E01}, "Ctrl-A"},
    {"\x03", {0x2E03}, "Ctrl-C"},
    {"\x0b", {0x250B}, "Ctrl-K"},
    {"\x1d", {0x1B1D}, "Ctrl-]"},
    {"\x00", {0x0300}, "Ctrl-2"},
    {"\r", {0x1C0D}, "Enter"},
    {"\t", {0x0F09}, "Tab"},
    {"\x7f", {0x0E08}, "Backspace"},
    {"\x08", {0x2308}, "Ctrl-H"},
    {"\x08", {0x0E08}, "Backspace", 0x08},
    {"\x7f", {0x0E08}, "Backspace", 0x08},
    {"\x1b\x08", {0x2300}, "Alt-Ctrl-H"},
    // xterm cursor and editing keys, with modifiers.
    {"\x1b[A", {0x48E0}, "Up"},
    {"\x1bOB", {0x50E0}, "Down"},
    {"\x1b[1;5D", {0x73E0}, "Ctrl-Left"},
    {"\x1b[1;5C", {0x74E0}, "Ctrl-Right"},
    {"\x1b[1;2A", {0x48E0}, "Shift-Up"},
    {"\x1b[1;3C", {0x9D00}, "Alt-Right"},
    {"\x1b[H", {0x47E0}, "Home"},
    {"\x1b[1~", {0x47E0}, "Home"},
    {"\x1b[1;5H", {0x77E0}, "Ctrl-Home"},
    {"\x1b[F", {0x4FE0}, "End"},
    {"\x1b[8~", {0x4FE0}, "End"},
    {"\x1b[2~", {0x52E0}, "Ins"},
    {"\x1b[3~", {0x53E0}, "Del"},
    {"\x1b[5~", {0x49E0}, "PgUp"},
    {"\x1b[6;5~", {0x76E0}, "Ctrl-PgDn"},
    {"\x1b[Z", {0x0F00}, "Shift-Tab"},
    // Function keys.
    {"\x1bOP", {0x3B00}, "F1"},
    {"\x1b[11~", {0x3B00}, "F1"},
    {"\x1b[[A", {0x3B00}, "F1"},
    {"\x1b[1;2P", {0x5400}, "Shift-F1"},
    {"\x1b[1;5R", {0x6000}, "Ctrl-F3"},
    {"\x1b[13~", {0x3D00}, "F3"},
    {"\x1b[15;3~", {0x6C00}, "Alt-F5"},
    {"\x1b[21~", {0x4400}, "F10"},
    {"\x1b[23;2~", {0x8700}, "Shift-F11"},
    {"\x1b[24;5~", {0x8A00}, "Ctrl-F12"},
    // modifyOtherKeys.
    {"\x1b[27;5;104~", {0x2308}, "Ctrl-H"},
    {"\x1b[27;3;113~", {0x1000}, "Alt-Q"},
    {"\x1b[27;5;13~", {0x1C0A}, "Ctrl-Enter"},
    {"\x1b[27;5;9~", {0x9400}, "Ctrl-Tab"},
    {"\x1b[27;5;50~", {0x0300}, "Ctrl-2"},
    {"\x1b[27;5;49~", {}, "none"},  // Ctrl-1: the BIOS gives nothing
    // The kitty keyboard protocol.
    {"\x1b[113;3u", {0x1000}, "Alt-Q"},
    {"\x1b[120;3u", {0x2D00}, "Alt-X"},
    {"\x1b[27u", {0x011B}, "Esc"},
    {"\x1b[99;5u", {0x2E03}, "Ctrl-C"},
    {"\x1b[107;5u", {0x250B}, "Ctrl-K"},
    {"\x1b[97;2u", {0x1E41}, "A"},
    {"\x1b[49:33;2u", {0x0221}, "!"},
    {"\x1b[61;3u", {0x8300}, "Alt-="},
    {"\x1b[13;5u", {0x1C0A}, "Ctrl-Enter"},
    {"\x1b[127;3u", {0x0E00}, "Alt-Backspace"},
    {"\x1b[57414u", {0xE00D}, "GreyEnter"},
    {"\x1b[57413u", {0x4E2B}, "Grey+"},
    {"\x1b[57410;5u", {0x9500}, "Ctrl-Grey/"},
    {"\x1b[57419u", {0x4800}, "KpUp"},
    {"\x1b[113;3:3u", {}, "none"},   // a release
    {"\x1b[57441;2u", {}, "none"},   // the shift key itself
    {"\x1b[57376u", {}, "none"},     // F13: no such key
    {"\x1b[233u", {0x0082}, "#82"},
    // The keypad in application mode.
    {"\x1bOk", {0x4E2B}, "Grey+"},
    {"\x1bOm", {0x4A2D}, "Grey-"},
    {"\x1bOj", {0x372A}, "Grey*"},
    {"\x1bOo", {0xE02F}, "Grey/"},
    {"\x1bOM", {0xE00D}, "GreyEnter"},
    {"\x1bOp", {0x5230}, "Num0"},
    {"\x1b[57404u", {0x4C35}, "Num5"},
    // Alt as an Esc prefix.
    {"\x1bx", {0x2D00}, "Alt-X"},
    {"\x1b" "1", {0x7800}, "Alt-1"},
    {"\x1b=", {0x8300}, "Alt-="},
    {"\x1bX", {0x2D00}, "Alt-Shift-X"},
    {"\x1b\x7f", {0x0E00}, "Alt-Backspace"},
    {"\x1b\r", {0x1C00}, "Alt-Enter"},
    {"\x1b\x1b[A", {0x9800}, "Alt-Up"},
    // UTF-8 into code page 437; what it lacks is dropped.
    {"\xc3\xa9", {0x0082}, "#82"},
    {"\xe2\x94\x80", {0x00C4}, "#C4"},
    {"\xe2\x98\xba", {0x0001}, "#01"},
    {"\xe2\x82\xac", {}, "none"},
    {"\x80z", {0x2C7A}, "z"},
    // Several keys in one burst.
    {"ab\x1b[Ac\x1b[1;5D", {0x1E61, 0x3062, 0x48E0, 0x2E63, 0x73E0}, "a_b_Up_c_Ctrl-Left"},
    // Unknown and malformed sequences are swallowed whole.
    {"\x1b[99X" "z", {0x2C7A}, "z"},
    {"\x1b[>1;2c", {}, "none"},
    {"\x1b[200~", {}, "none"},
    {"\x1b[1;5E", {}, "none"},
    {"\x1b[ q", {}, "none"},
    {"\x1b[12;40R", {}, "none"},
    {"\x1bOz", {}, "none"},
    {"\x1b[1;\x1b[B", {0x50E0}, "Down"},
};

std::string printable(const std::string& bytes) {
  std::string s;
  for (char ch : bytes) {
    if (uint8_t(ch) < 0x20 || uint8_t(ch) >= 0x7F) {
      char buf[8];
      // Without the cast a negative char would be widened with its sign, and C3h would print as
      // ffffffc3, too long for the buffer.
      std::snprintf(buf, sizeof buf, "\\x%02x", uint8_t(ch));
      s += buf;
    } else {
      s.push_back(ch);
    }
  }
  return s;
}

void PrintTo(const Case& c, std::ostream* os) { *os << printable(c.bytes); }

// An empty literal looks the same as "\x00" here, so the table cannot hold a case without input.
std::string bytesOf(const Case& c) {
  // "\x00" has to be counted by hand.
  return c.bytes[0] ? std::string(c.bytes) : std::string(1, '\0');
}

// Gives one word per event and skips none, so a case with an empty word list passes only if the
// decoder delivers no key at all.
std::vector<uint16_t> wordsOf(const std::vector<KeyEvent>& keys) {
  std::vector<uint16_t> words;
  for (const KeyEvent& k : keys) words.push_back(bios::keyWordOf(k));
  return words;
}

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

// Every byte belongs to one piece of input, key or not: the pieces' bytes are the input.
TEST_P(KeyDecoderTable, DecodesWholeAndSplit) {
  const Case& c = GetParam();
  std::string bytes = bytesOf(c);

  KeyDecoder whole(c.erase);
  whole.feed(bytes, 1000);
  std::vector<KeyEvent> got;
  std::string raw;
  // next() also returns pieces that are no key, such as a swallowed sequence. Their raw bytes are
  // collected too, which is how the test notices a dropped or doubled byte.
  while (auto piece = whole.next()) {
    raw += piece->raw;
    if (piece->key) got.push_back(*piece->key);
  }
  EXPECT_EQ(wordsOf(got), c.words) << describe(got);
  EXPECT_EQ(printable(raw), printable(bytes));
  // A deadline exists while bytes wait for more input. Even malformed cases must be settled by
  // their last byte, without a flush().
  EXPECT_FALSE(whole.deadline().has_value()) << "nothing may stay pending";

  // The same bytes one read at a time, within the Esc timeout.
  KeyDecoder split(c.erase);
  std::vector<KeyEvent> pieces;
  raw.clear();
  for (size_t i = 0; i < bytes.size(); ++i) {
    split.feed(bytes.substr(i, 1), 1000 + i);
    // Emptied after each byte, so a key given out too early, such as Esc before the rest of
    // "\x1b[A" arrives, shows up as an extra one.
    while (auto piece = split.next()) {
      raw += piece->raw;
      if (piece->key) pieces.push_back(*piece->key);
    }
  }
  // Compared with the events of the first run and not with the words, because a word does not
  // carry the shift state or the extended flag.
  EXPECT_TRUE(same(pieces, got)) << "split: got " << describe(pieces);
  EXPECT_EQ(printable(raw), printable(bytes));
}

// "Ctrl-]" becomes CtrlRBracket_7: the case's keys in letters, then its place in the table.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  static const std::pair<char, const char*> kWords[] = {
      {'+', "Plus"}, {'#', "Char"}, {'~', "Tilde"}, {'!', "Bang"}, {'=', "Equals"},
      {']', "RBracket"}, {'/', "Slash"}, {'*', "Star"}, {'_', "And"}};
  std::string n;
  for (const char* p = info.param.what; *p; ++p) {
    // Test names may hold only letters, digits and underscores; a character that is neither
    // alphanumeric nor in kWords is left out.
    if (isalnum(uint8_t(*p))) {
      n.push_back(*p);
    } else if (*p == '-') {
      // A hyphen between two parts is dropped, one at the end is the key itself: "Ctrl-Left"
      // becomes CtrlLeft, "Grey-" becomes GreyMinus.
      if (p[1] == 0) n += "Minus";
    } else {
      for (const auto& [ch, word] : kWords) {
        if (ch == *p) n += word;
      }
    }
  }
  // The index keeps names unique where several byte sequences give one key, as the three rows for
  // F1 do.
  return n + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderTable, ::testing::ValuesIn(kCases), caseName);

// The shift state a key comes with, as 0040:0017/0018 hold it.
TEST(KeyDecoderTest, KeysCarryTheirShiftState) {
  // The low byte is 0040:0017 and the high byte 0040:0018, so Ctrl sets a bit in both (0104h), as
  // does Alt (0208h). Combinations are ORed: xterm's modifier 7 is 1 + Alt 2 + Ctrl 4, which gives
  // 0104h | 0208h = 030Ch.
  const struct {
    const char* bytes;
    uint16_t shifts;
  } cases[] = {
      {"a", 0}, {"A", 0x0002}, {"\x1b[1;2A", 0x0002}, {"\x1b[1;5D", 0x0104},
      {"\x1b[1;3C", 0x0208}, {"\x1bX", 0x020A}, {"\x1b[27;7;120~", 0x030C},
      {"\x1b[Z", 0x0002}, {"\x0b", 0x0104},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    d.feed(c.bytes, 0);
    auto key = d.nextKey();
    // Ends the test here if there is no key, since the next line reads through the optional.
    ASSERT_TRUE(key.has_value()) << printable(c.bytes);
    EXPECT_EQ(key->shifts, c.shifts) << printable(c.bytes);
  }
}

// What an unfinished sequence becomes once the Esc timeout has passed.
struct TimeoutCase {
  const char* name;
  const char* bytes;
  // Names for expected(), in the order the keys come out; an empty list means the pending bytes
  // are dropped without a key.
  std::vector<std::string> keys;
};

// How far the sequence got decides the result: Esc and "[" alone can still be Alt-[, but once
// parameters follow, as in "\x1b[1;5", no key is made of them.
const TimeoutCase kTimeoutCases[] = {
    {"Esc", "\x1b", {"Esc"}},
    {"TwoEsc", "\x1b\x1b", {"Esc", "Esc"}},
    {"CsiIntroducer", "\x1b[", {"Alt-["}},
    {"UnfinishedCsi", "\x1b[1;5", {}},
    {"UnfinishedUtf8", "\xc3", {}},
    {"KeyThenEsc", "x\x1b", {"x", "Esc"}},
};

void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.name; }

class KeyDecoderTimeout : public ::testing::TestWithParam<TimeoutCase> {};

// Steps the clock to one microsecond before the deadline and then exactly onto it, which pins down
// both that nothing is resolved early and that the deadline itself already counts as passed.
TEST_P(KeyDecoderTimeout, PendingBytesResolveAtTheDeadline) {
  const TimeoutCase& c = GetParam();
  std::vector<KeyEvent> want;
  for (const auto& name : c.keys) want.push_back(expected(name));
  KeyDecoder d;
  const uint64_t t0 = 5000000;
  d.feed(c.bytes, t0);
  std::vector<KeyEvent> got = drain(d);
  // The deadline is an absolute time, counted from the feed() that left the bytes pending.
  ASSERT_EQ(d.deadline(), t0 + KeyDecoder::kEscTimeoutMicros);
  d.flush(t0 + KeyDecoder::kEscTimeoutMicros - 1);
  for (const KeyEvent& k : drain(d)) got.push_back(k);
  // Before the deadline only the complete keys are out.
  EXPECT_EQ(got.size(), c.bytes[0] == 'x' ? 1u : 0u);
  d.flush(t0 + KeyDecoder::kEscTimeoutMicros);
  for (const KeyEvent& k : drain(d)) got.push_back(k);
  EXPECT_TRUE(same(got, want)) << "got " << describe(got);
  EXPECT_FALSE(d.deadline().has_value());
  // The decoder goes on cleanly afterwards.
  d.feed("q", t0 + 100000);
  EXPECT_TRUE(same(drain(d), {expected("q")}));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderTimeout, ::testing::ValuesIn(kTimeoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoderTest, EscFollowedInTimeIsASequenceNotEsc) {
  KeyDecoder d;
  d.feed("\x1b", 0);
  // A flush() before the deadline must leave the Esc waiting, or the "[B" that follows would be
  // typed as two plain characters.
  d.flush(KeyDecoder::kEscTimeoutMicros / 2);
  d.feed("[B", KeyDecoder::kEscTimeoutMicros / 2);
  EXPECT_TRUE(same(drain(d), {expected("Down")}));
}

TEST(KeyDecoderTest, RecordsTheTerminalsReplies) {
  KeyDecoder plain;
  // The reply is noted during feed() itself: the flags are checked before any piece has been taken
  // with next().
  plain.feed("\x1b[?62;22c", 0);
  EXPECT_TRUE(plain.deviceAttributesSeen());
  EXPECT_FALSE(plain.kittyFlags().has_value());

  KeyDecoder kitty;
  kitty.feed("\x1b[?0u", 0);
  // Zero is a real answer here and differs from an empty optional, which means no reply has come.
  EXPECT_EQ(kitty.kittyFlags(), 0);
  EXPECT_FALSE(kitty.deviceAttributesSeen());
  kitty.feed("a\x1b[?1;2c", 0);
  EXPECT_TRUE(kitty.deviceAttributesSeen());
  // A key typed in between is kept; the replies are no keys.
  std::vector<std::pair<std::string, bool>> pieces;
  while (auto piece = kitty.next()) {
    // Exactly one of the two must hold: a piece is either a key or a reply, never both or neither.
    EXPECT_NE(piece->key.has_value(), piece->reply) << piece->raw;
    pieces.emplace_back(piece->raw, piece->reply);
  }
  const std::vector<std::pair<std::string, bool>> want = {
      {"\x1b[?0u", true}, {"a", false}, {"\x1b[?1;2c", true}};
  EXPECT_EQ(pieces, want);
}

// A character code page 437 lacks is told apart from the pieces that are no key at all (an
// unknown sequence, a reply), so that the host can refuse it audibly.
TEST(KeyDecoderTest, TellsCharactersThePcLacks) {
  const struct {
    std::string bytes;
    bool key, lacking;
  } cases[] = {
      {"\xe2\x82\xac", false, true},       // the euro sign
      {"\xe6\x97\xa5", false, true},       // CJK
      {"\xf0\x9f\x98\x80", false, true},  // an emoji
      {"\x1b[8364u", false, true},         // the euro sign, by the kitty protocol
      {"\xc3\xb1", true, false},           // n with tilde: A4h
      {"\x1b[99X", false, false},          // an unknown sequence
      {"\x80", false, false},              // a stray continuation byte
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    d.feed(c.bytes, 0);
    d.flush(KeyDecoder::kEscTimeoutMicros + 1);
    auto piece = d.next();
    ASSERT_TRUE(piece.has_value()) << c.bytes;
    EXPECT_EQ(piece->key.has_value(), c.key) << c.bytes;
    EXPECT_EQ(piece->lacking, c.lacking) << c.bytes;
  }
}

// A bracketed paste: its text as the keys that type it, marked pasted, whatever its bytes
// would mean typed; line ends as Enter; the markers no key.
struct PasteCase {
  const char* name;
  std::string bytes;
  std::vector<uint16_t> words;  // the pasted keys' words, in order
  std::string typedAfter = "";  // decoded as typed keys behind the paste ("" none)
};

const PasteCase kPasteCases[] = {
    {"Text", "\x1b[200~ab\x1b[201~", {0x1E61, 0x3062}},
    {"LineEnds", "\x1b[200~a\r\nb\nc\r\rd\x1b[201~",
     {0x1E61, 0x1C0D, 0x3062, 0x1C0D, 0x2E63, 0x1C0D, 0x1C0D, 0x2064}},
    {"TabsAndControls", std::string("\x1b[200~\t\x01\x7f\x08\x00\x1b[A\x1b[201~", 20),
     {0x0F09, 0x1E01, 0x0E7F, 0x2308, 0x011B, 0x1A5B, 0x1E41}},
    {"Utf8AsTyped", "\x1b[200~\xc3\xa9\xe2\x82\xac\x1b[201~", {0x0082}},
    {"SequencesAreText", "\x1b[200~\x1b[1;5A\x1b""a\x1b[201~",
     {0x011B, 0x1A5B, 0x0231, 0x273B, 0x0635, 0x1E41, 0x011B, 0x1E61}},
    {"AStartInsideIsDropped", "\x1b[200~a\x1b[200~b\x1b[201~", {0x1E61, 0x3062}},
    {"TypedKeysAround", "x\x1b[200~y\x1b[201~\x1b[A", {0x1579}, "x<Up>"},
    {"AnEndAloneIsNoKey", "\x1b[201~a", {}, "a"},
    {"WithoutItsEnd", "\x1b[200~a\nb", {0x1E61, 0x1C0D, 0x3062}},
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class KeyDecoderPaste : public ::testing::TestWithParam<PasteCase> {};

// Whole, a byte a read, and with the reads cut at every place: the same keys, the first
// pasted one marked as the paste's start, every byte in some piece.
TEST_P(KeyDecoderPaste, PastedTextIsTextWhereverTheReadsCut) {
  const PasteCase& c = GetParam();
  std::vector<KeyEvent> typedWant;
  if (!c.typedAfter.empty()) typedWant = bios::keysFromScript(c.typedAfter);
  for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
    for (size_t step : {c.bytes.size() + 1, size_t(1)}) {
      SCOPED_TRACE("cut " + std::to_string(cut) + " step " + std::to_string(step));
      KeyDecoder d;
      std::string raw;
      std::vector<uint16_t> pasted;
      std::vector<KeyEvent> typed;
      std::vector<KeyOrigin> origins;
      auto take = [&] {
        while (auto piece = d.next()) {
          raw += piece->raw;
          if (!piece->key) continue;
          if (piece->key->origin == KeyOrigin::kTyped) {
            typed.push_back(*piece->key);
          } else {
            pasted.push_back(bios::keyWordOf(*piece->key));
            origins.push_back(piece->key->origin);
          }
        }
      };
      std::string_view all(c.bytes);
      d.feed(all.substr(0, cut), 1000);
      take();
      for (size_t at = cut; at < all.size(); at += step) {
        d.feed(all.substr(at, step), 1000);
        take();
      }
      d.flush(1000 + KeyDecoder::kEscTimeoutMicros);
      take();
      EXPECT_EQ(pasted, c.words);
      EXPECT_EQ(printable(raw), printable(c.bytes));
      EXPECT_TRUE(same(typed, typedWant)) << describe(typed);
      for (size_t i = 0; i < origins.size(); ++i) {
        EXPECT_EQ(origins[i], i == 0 ? KeyOrigin::kPasteStart : KeyOrigin::kPasted) << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderPaste, ::testing::ValuesIn(kPasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A paste without its end goes on as long as the bytes come: its keys come out at once,
// nothing waits for the end, and every paste starts afresh.
TEST(KeyDecoderTest, APasteIsTextUntilItsEnd) {
  KeyDecoder d;
  d.feed("\x1b[200~a", 0);
  auto first = d.nextKey();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->origin, KeyOrigin::kPasteStart);
  EXPECT_FALSE(d.deadline().has_value());
  // Long after: still pasted text, an Esc included.
  d.feed("\x1b", 10000000);
  d.flush(20000000);
  auto esc = d.nextKey();
  ASSERT_TRUE(esc.has_value());
  EXPECT_EQ(bios::keyWordOf(*esc), 0x011B);
  EXPECT_EQ(esc->origin, KeyOrigin::kPasted);
  d.feed("\x1b[201~\x1b[200~b\x1b[201~c", 30000000);
  auto b = d.nextKey(), c = d.nextKey();
  ASSERT_TRUE(b && c);
  EXPECT_EQ(b->origin, KeyOrigin::kPasteStart);
  EXPECT_EQ(c->origin, KeyOrigin::kTyped);
}

}  // namespace
