#include "platform/host/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios/key_names.h"

namespace {

// A key by its BIOS name, or "#hh": a code page 437 character that comes without a key.
KeyEvent expected(const std::string& name) {
  if (name[0] == '#') return KeyEvent{0, uint8_t(std::stoi(name.substr(1), nullptr, 16)), 0, false};
  auto ev = bios::keyByName(name);
  EXPECT_TRUE(ev.has_value()) << name;
  return ev.value_or(KeyEvent{});
}

std::vector<KeyEvent> drain(KeyDecoder& d) {
  std::vector<KeyEvent> out;
  while (auto ev = d.next()) out.push_back(*ev);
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
  const char* bytes;
  std::vector<std::string> keys;  // empty: swallowed
  std::vector<uint16_t> words;    // the key words the BIOS stores for them
};

const Case kCases[] = {
    // Plain characters and control characters.
    {"a", {"a"}, {0x1E61}},
    {"A", {"A"}, {0x1E41}},
    {"~", {"~"}, {0x297E}},
    {" ", {"Space"}, {0x3920}},
    {"\x01", {"Ctrl-A"}, {0x1E01}},
    {"\x03", {"Ctrl-C"}, {0x2E03}},
    {"\x0b", {"Ctrl-K"}, {0x250B}},
    {"\x1d", {"Ctrl-]"}, {0x1B1D}},
    {"\x00", {"Ctrl-2"}, {0x0300}},
    {"\r", {"Enter"}, {0x1C0D}},
    {"\t", {"Tab"}, {0x0F09}},
    {"\x7f", {"Backspace"}, {0x0E08}},
    {"\x08", {"Backspace"}, {0x0E08}},
    // xterm cursor and editing keys, with modifiers.
    {"\x1b[A", {"Up"}, {0x48E0}},
    {"\x1bOB", {"Down"}, {0x50E0}},
    {"\x1b[1;5D", {"Ctrl-Left"}, {0x73E0}},
    {"\x1b[1;5C", {"Ctrl-Right"}, {0x74E0}},
    {"\x1b[1;2A", {"Shift-Up"}, {0x48E0}},
    {"\x1b[1;3C", {"Alt-Right"}, {0x9D00}},
    {"\x1b[H", {"Home"}, {0x47E0}},
    {"\x1b[1~", {"Home"}, {0x47E0}},
    {"\x1b[1;5H", {"Ctrl-Home"}, {0x77E0}},
    {"\x1b[F", {"End"}, {0x4FE0}},
    {"\x1b[8~", {"End"}, {0x4FE0}},
    {"\x1b[2~", {"Ins"}, {0x52E0}},
    {"\x1b[3~", {"Del"}, {0x53E0}},
    {"\x1b[5~", {"PgUp"}, {0x49E0}},
    {"\x1b[6;5~", {"Ctrl-PgDn"}, {0x76E0}},
    {"\x1b[Z", {"Shift-Tab"}, {0x0F00}},
    // Function keys.
    {"\x1bOP", {"F1"}, {0x3B00}},
    {"\x1b[11~", {"F1"}, {0x3B00}},
    {"\x1b[[A", {"F1"}, {0x3B00}},
    {"\x1b[1;2P", {"Shift-F1"}, {0x5400}},
    {"\x1b[1;5R", {"Ctrl-F3"}, {0x6000}},
    {"\x1b[13~", {"F3"}, {0x3D00}},
    {"\x1b[15;3~", {"Alt-F5"}, {0x6C00}},
    {"\x1b[21~", {"F10"}, {0x4400}},
    {"\x1b[23;2~", {"Shift-F11"}, {0x8700}},
    {"\x1b[24;5~", {"Ctrl-F12"}, {0x8A00}},
    // modifyOtherKeys.
    {"\x1b[27;5;104~", {"Ctrl-H"}, {0x2308}},
    {"\x1b[27;3;113~", {"Alt-Q"}, {0x1000}},
    {"\x1b[27;5;13~", {"Ctrl-Enter"}, {0x1C0A}},
    {"\x1b[27;5;9~", {"Ctrl-Tab"}, {0x9400}},
    {"\x1b[27;5;50~", {"Ctrl-2"}, {0x0300}},
    {"\x1b[27;5;49~", {}, {}},  // Ctrl-1: the BIOS gives nothing
    // The kitty keyboard protocol.
    {"\x1b[113;3u", {"Alt-Q"}, {0x1000}},
    {"\x1b[120;3u", {"Alt-X"}, {0x2D00}},
    {"\x1b[27u", {"Esc"}, {0x011B}},
    {"\x1b[99;5u", {"Ctrl-C"}, {0x2E03}},
    {"\x1b[107;5u", {"Ctrl-K"}, {0x250B}},
    {"\x1b[97;2u", {"A"}, {0x1E41}},
    {"\x1b[49:33;2u", {"!"}, {0x0221}},
    {"\x1b[61;3u", {"Alt-="}, {0x8300}},
    {"\x1b[13;5u", {"Ctrl-Enter"}, {0x1C0A}},
    {"\x1b[127;3u", {"Alt-Backspace"}, {0x0E00}},
    {"\x1b[57414u", {"GreyEnter"}, {0xE00D}},
    {"\x1b[57413u", {"Grey+"}, {0x4E2B}},
    {"\x1b[57410;5u", {"Ctrl-Grey/"}, {0x9500}},
    {"\x1b[57419u", {"KpUp"}, {0x4800}},
    {"\x1b[113;3:3u", {}, {}},   // a release
    {"\x1b[57441;2u", {}, {}},   // the shift key itself
    {"\x1b[57376u", {}, {}},     // F13: no such key
    {"\x1b[233u", {"#82"}, {0x0082}},
    // The keypad in application mode.
    {"\x1bOk", {"Grey+"}, {0x4E2B}},
    {"\x1bOm", {"Grey-"}, {0x4A2D}},
    {"\x1bOj", {"Grey*"}, {0x372A}},
    {"\x1bOo", {"Grey/"}, {0xE02F}},
    {"\x1bOM", {"GreyEnter"}, {0xE00D}},
    // Alt as an Esc prefix.
    {"\x1bx", {"Alt-X"}, {0x2D00}},
    {"\x1b" "1", {"Alt-1"}, {0x7800}},
    {"\x1b=", {"Alt-="}, {0x8300}},
    {"\x1bX", {"Alt-Shift-X"}, {0x2D00}},
    {"\x1b\x7f", {"Alt-Backspace"}, {0x0E00}},
    {"\x1b\r", {"Alt-Enter"}, {0x1C00}},
    {"\x1b\x1b[A", {"Alt-Up"}, {0x9800}},
    // UTF-8 into code page 437; what it lacks is dropped.
    {"\xc3\xa9", {"#82"}, {0x0082}},
    {"\xe2\x94\x80", {"#C4"}, {0x00C4}},
    {"\xe2\x98\xba", {"#01"}, {0x0001}},
    {"\xe2\x82\xac", {}, {}},
    {"\x80z", {"z"}, {0x2C7A}},
    // Several keys in one burst.
    {"ab\x1b[Ac\x1b[1;5D", {"a", "b", "Up", "c", "Ctrl-Left"}, {0x1E61, 0x3062, 0x48E0, 0x2E63, 0x73E0}},
    // Unknown and malformed sequences are swallowed whole.
    {"\x1b[99X" "z", {"z"}, {0x2C7A}},
    {"\x1b[>1;2c", {}, {}},
    {"\x1b[200~", {}, {}},
    {"\x1b[1;5E", {}, {}},
    {"\x1b[ q", {}, {}},
    {"\x1b[12;40R", {}, {}},
    {"\x1bOz", {}, {}},
    {"\x1b[1;\x1b[B", {"Down"}, {0x50E0}},
};

void PrintTo(const Case& c, std::ostream* os) {
  for (const char* p = c.bytes; *p; ++p) {
    if (uint8_t(*p) < 0x20 || uint8_t(*p) >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", uint8_t(*p));
      *os << buf;
    } else {
      *os << *p;
    }
  }
}

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, DecodesWholeAndSplit) {
  const Case& c = GetParam();
  // "\x00" has to be counted by hand.
  std::string bytes = c.bytes[0] ? std::string(c.bytes) : std::string(1, '\0');
  std::vector<KeyEvent> want;
  for (const auto& name : c.keys) want.push_back(expected(name));

  KeyDecoder whole;
  whole.feed(bytes, 1000);
  std::vector<KeyEvent> got = drain(whole);
  EXPECT_TRUE(same(got, want)) << "got " << describe(got) << " want " << describe(want);
  std::vector<uint16_t> words;
  for (const KeyEvent& k : got) words.push_back(bios::keyWordOf(k));
  EXPECT_EQ(words, c.words);
  EXPECT_FALSE(whole.deadline().has_value()) << "nothing may stay pending";

  // The same bytes one read at a time, within the Esc timeout.
  KeyDecoder split;
  std::vector<KeyEvent> pieces;
  for (size_t i = 0; i < bytes.size(); ++i) {
    split.feed(bytes.substr(i, 1), 1000 + i);
    for (const KeyEvent& k : drain(split)) pieces.push_back(k);
  }
  EXPECT_TRUE(same(pieces, want)) << "split: got " << describe(pieces);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderTable, ::testing::ValuesIn(kCases));

// What an unfinished sequence becomes once the Esc timeout has passed.
struct TimeoutCase {
  const char* bytes;
  std::vector<std::string> keys;
};

const TimeoutCase kTimeoutCases[] = {
    {"\x1b", {"Esc"}},
    {"\x1b\x1b", {"Esc", "Esc"}},
    {"\x1b[", {"Alt-["}},
    {"\x1b[1;5", {}},
    {"\xc3", {}},
    {"x\x1b", {"x", "Esc"}},
};

class KeyDecoderTimeout : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(KeyDecoderTimeout, PendingBytesResolveAtTheDeadline) {
  const TimeoutCase& c = GetParam();
  std::vector<KeyEvent> want;
  for (const auto& name : c.keys) want.push_back(expected(name));
  KeyDecoder d;
  const uint64_t t0 = 5000000;
  d.feed(c.bytes, t0);
  std::vector<KeyEvent> got = drain(d);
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

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderTimeout, ::testing::ValuesIn(kTimeoutCases));

TEST(KeyDecoderTest, EscFollowedInTimeIsASequenceNotEsc) {
  KeyDecoder d;
  d.feed("\x1b", 0);
  d.flush(KeyDecoder::kEscTimeoutMicros / 2);
  d.feed("[B", KeyDecoder::kEscTimeoutMicros / 2);
  EXPECT_TRUE(same(drain(d), {expected("Down")}));
}

TEST(KeyDecoderTest, RecordsTheTerminalsReplies) {
  KeyDecoder plain;
  plain.feed("\x1b[?62;22c", 0);
  EXPECT_TRUE(plain.deviceAttributesSeen());
  EXPECT_FALSE(plain.kittyFlags().has_value());

  KeyDecoder kitty;
  kitty.feed("\x1b[?0u", 0);
  EXPECT_EQ(kitty.kittyFlags(), 0);
  EXPECT_FALSE(kitty.deviceAttributesSeen());
  kitty.feed("a\x1b[?1;2c", 0);
  EXPECT_TRUE(kitty.deviceAttributesSeen());
  // A key typed in between is kept; the replies are no keys.
  EXPECT_TRUE(same(drain(kitty), {expected("a")}));
}

}  // namespace
