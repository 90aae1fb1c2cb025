// The request that `pt --open` and `pt --wait` send the resident pt, and its answer: what the
// reader takes, and every framing it refuses.
#include "platform/host/open_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Round trips through the request and answer codecs are checked first, then the inputs they must
// refuse. Well-formed requests come from encodeOpenRequest, while malformed ones are put together
// by hand so that a frame can break a rule the encoder enforces. Refusal cases sit in tables whose
// label is printed when an expectation fails. Lengths and counts are two bytes, low byte first, so
// these helpers hold values up to 65535.
std::string Word(size_t n) { return std::string{char(n & 0xFF), char(n >> 8)}; }
// The length goes in front and no terminator follows: "a.txt" becomes 05 00 and then its five
// bytes.
std::string Field(const std::string& s) { return Word(s.size()) + s; }
// A request framed by hand: the magic, the kind, the count, the fields.
std::string Framed(char kind, size_t count, const std::vector<std::string>& fields) {
  std::string out = "PTo1";
  out += kind;
  // The count is passed separately from the fields so that the two can disagree. It covers the
  // names only: the directory is the first field and is not counted, so one name means count 1
  // with two fields.
  out += Word(count);
  for (const std::string& f : fields) out += Field(f);
  return out;
}

TEST(OpenRequest, NamesComeBackAsTheyWereSentWhateverBytesTheyHold) {
  OpenRequest sent;
  sent.kind = OpenKind::kWait;
  sent.directory = "/home/u/repo";
  sent.names = {"my notes.txt", "-dash", "a\nb", "../x", "*.c", "\xC3\xA9t\xC3\xA9", std::string(kMaxOpenNameBytes, 'n')};
  std::string bytes, error;
  ASSERT_TRUE(encodeOpenRequest(sent, bytes, error)) << error;
  OpenRequest got;
  ASSERT_TRUE(parseOpenRequest(bytes, got, error)) << error;
  EXPECT_EQ(got.kind, OpenKind::kWait);
  EXPECT_EQ(got.directory, sent.directory);
  EXPECT_EQ(got.names, sent.names);

  // As many names as a request takes.
  sent.names.assign(kMaxOpenNames, std::string(kMaxOpenNameBytes, 'x'));
  // Both name limits are reached at once, so the size check below shows that kMaxRequestBytes
  // leaves room for such a request.
  ASSERT_TRUE(encodeOpenRequest(sent, bytes, error)) << error;
  EXPECT_LE(bytes.size(), kMaxRequestBytes);
  ASSERT_TRUE(parseOpenRequest(bytes, got, error)) << error;
  EXPECT_EQ(got.names.size(), kMaxOpenNames);
}

TEST(OpenRequest, TheReaderRefusesAnythingNotFramedExactly) {
  const std::string good = Framed(1, 1, {"/d", "a.txt"});
  OpenRequest request;
  std::string error;
  // The unaltered frame has to pass first, otherwise the refusals below would prove nothing. It
  // also leaves "a.txt" in request, which the first refused case must clear.
  ASSERT_TRUE(parseOpenRequest(good, request, error)) << error;
  // The good frame is 18 bytes: 7 of header, 4 for "/d", 7 for "a.txt". Cutting it to 17 leaves a
  // length of 5 with four bytes behind it; cutting it to 8 leaves half of the directory's length.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nothing", ""},
      {"the magic only", "PTo1"},
      {"another magic", "PTo2" + good.substr(4)},
      {"kind 0", Framed(0, 1, {"/d", "a.txt"})},
      {"kind 3", Framed(3, 1, {"/d", "a.txt"})},
      {"no names", Framed(1, 0, {"/d"})},
      {"too many names", Framed(1, kMaxOpenNames + 1, std::vector<std::string>(kMaxOpenNames + 2, "/n"))},
      {"fewer names than counted", Framed(1, 2, {"/d", "a.txt"})},
      {"more names than counted", Framed(1, 1, {"/d", "a.txt", "b.txt"})},
      {"an empty name", Framed(1, 1, {"/d", ""})},
      {"an empty directory", Framed(1, 1, {"", "a.txt"})},
      {"a relative directory", Framed(1, 1, {"d", "a.txt"})},
      {"a NUL in a name", Framed(1, 1, {"/d", std::string("a\0b", 3)})},
      {"a name too long", Framed(1, 1, {"/d", std::string(kMaxOpenNameBytes + 1, 'n')})},
      {"a length past the end", good.substr(0, good.size() - 1)},
      {"a length byte missing", good.substr(0, 8)},
      {"a byte left over", good + "x"},
      {"longer than any request", good + std::string(kMaxRequestBytes, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(parseOpenRequest(c.bytes, request, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(request.names.empty()) << c.what << ": names kept from a refused request";
  }
}

TEST(OpenRequest, TheSenderRefusesWhatTheReaderWould) {
  std::string bytes, error;
  struct Case {
    const char* what;
    OpenRequest request;
  } cases[] = {
      {"no names", {OpenKind::kOpen, "/d", {}}},
      {"too many", {OpenKind::kOpen, "/d", std::vector<std::string>(kMaxOpenNames + 1, "a")}},
      {"an empty name", {OpenKind::kOpen, "/d", {"a", ""}}},
      {"a NUL", {OpenKind::kOpen, "/d", {std::string("a\0b", 3)}}},
      {"too long", {OpenKind::kOpen, "/d", {std::string(kMaxOpenNameBytes + 1, 'n')}}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(encodeOpenRequest(c.request, bytes, error)) << c.what;
    // A refusal leaves no partial frame that a caller could send.
    EXPECT_TRUE(bytes.empty()) << c.what;
  }
}

TEST(OpenRequest, AnswersCarryTheOutcomeAndTheMessage) {
  OpenAnswer got;
  for (OpenOutcome outcome : {OpenOutcome::kDone, OpenOutcome::kNotLoaded, OpenOutcome::kRefused}) {
    ASSERT_TRUE(parseOpenAnswer(encodeOpenAnswer({outcome, "Error reading file."}), got));
    EXPECT_EQ(got.outcome, outcome);
    EXPECT_EQ(got.message, "Error reading file.");
  }
  // A message longer than an answer holds is cut, never sent over its bounds.
  ASSERT_TRUE(parseOpenAnswer(encodeOpenAnswer({OpenOutcome::kRefused, std::string(5000, 'm')}), got));
  EXPECT_EQ(got.message.size(), kMaxAnswerMessage);
  std::string good = encodeOpenAnswer({OpenOutcome::kDone, "ok"});
  // In turn: nothing, a message one byte short of its length, a trailing byte, an outcome byte of
  // 3, and a request's magic on an answer.
  for (const std::string& bad : {std::string(), good.substr(0, good.size() - 1), good + "x",
                                 "PTr1" + std::string(1, '\x03') + Field(""), "PTo1" + good.substr(4)}) {
    EXPECT_FALSE(parseOpenAnswer(bad, got));
  }
}

}  // namespace
