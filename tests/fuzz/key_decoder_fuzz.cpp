// The terminal host's key and reply decoder. The first byte picks what the rest is:
// - any bytes, fed in pieces cut where the input says: the pieces the decoder gives back hold
//   exactly the bytes fed, in order, and are the same as when the bytes come at once;
// - a list of well-formed keys and replies (each byte picks one and where to cut): each comes
//   back as one piece of its own bytes, decoded as it is when it comes alone;
// - the text of a bracketed paste, cut where the input says: every key of it is pasted (the
//   first one the paste's start) and types its byte, each line end (CR LF, LF, CR) is one
//   Enter, NUL none, and a key typed behind the paste is typed again.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/host/key_decoder.h"

namespace {

constexpr uint64_t kStart = 1000000;

// What a terminal sends for one key or one reply. A lone Esc is told by the time after it.
struct Sequence {
  const char* bytes;
  bool lone;  // only with a pause behind it
};
const Sequence kSequences[] = {
    {"a", false},           {"Z", false},           {"5", false},          {" ", false},
    {"~", false},           {"\r", false},          {"\t", false},         {"\x7f", false},
    {"\x01", false},        {"\x08", false},        {"\x00", false},       {"\xc3\xa9", false},
    {"\xe2\x96\x91", false}, {"\x1b" "a", false},   {"\x1b" "Q", false},   {"\x1b\r", false},
    {"\x1b[A", false},      {"\x1b[D", false},      {"\x1b[1;5A", false},  {"\x1b[1;3C", false},
    {"\x1b[2~", false},     {"\x1b[3~", false},     {"\x1b[5;5~", false},  {"\x1b[15~", false},
    {"\x1b[24;2~", false},  {"\x1bOP", false},      {"\x1bOH", false},     {"\x1b[H", false},
    {"\x1b[F", false},      {"\x1b[Z", false},      {"\x1bOM", false},     {"\x1bOj", false},
    {"\x1b[113;3u", false}, {"\x1b[97;5u", false},  {"\x1b[27;5;97~", false},
    {"\x1b[57399u", false}, {"\x1b[?1u", false},    {"\x1b[?62;22c", false},
    {"\x1b", true},
};
constexpr size_t kCount = sizeof kSequences / sizeof kSequences[0];

bool Same(const TerminalKey& a, const TerminalKey& b) {
  if (a.raw != b.raw || a.reply != b.reply || a.key.has_value() != b.key.has_value()) return false;
  if (!a.key) return true;
  return a.key->scan == b.key->scan && a.key->ch == b.key->ch && a.key->shifts == b.key->shifts &&
         a.key->extended == b.key->extended;
}

void Drain(KeyDecoder& d, std::vector<TerminalKey>& out) {
  while (std::optional<TerminalKey> k = d.next()) out.push_back(*k);
}

// Feeds the pieces, all at one moment, then lets the timeout pass.
std::vector<TerminalKey> Decode(const std::vector<std::string>& pieces) {
  KeyDecoder d;
  std::vector<TerminalKey> out;
  for (const std::string& p : pieces) {
    d.feed(p, kStart);
    Drain(d, out);
  }
  d.flush(kStart + KeyDecoder::kEscTimeoutMicros);
  Drain(d, out);
  FUZZ_CHECK(!d.deadline());
  return out;
}

std::string Joined(const std::vector<TerminalKey>& keys) {
  std::string s;
  for (const TerminalKey& k : keys) s += k.raw;
  return s;
}

void AnyBytes(const uint8_t* data, size_t size, uint8_t cuts) {
  std::string all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    pieces.back().push_back(char(data[i]));
    if ((data[i] * 31u + i + cuts) % 4 == 0) pieces.emplace_back();
  }
  std::vector<TerminalKey> cut = Decode(pieces);
  FUZZ_CHECK(Joined(cut) == all);
  for (const TerminalKey& k : cut) FUZZ_CHECK(!k.raw.empty());
  std::vector<TerminalKey> whole = Decode({all});
  FUZZ_CHECK(whole.size() == cut.size());
  for (size_t i = 0; i < whole.size(); ++i) FUZZ_CHECK(Same(whole[i], cut[i]));
}

void WellFormed(const uint8_t* data, size_t size) {
  KeyDecoder d;
  std::vector<TerminalKey> got, expected;
  uint64_t now = kStart;
  for (size_t i = 0; i < size; ++i) {
    const Sequence& s = kSequences[data[i] % kCount];
    std::string bytes(s.bytes, s.bytes[0] ? std::char_traits<char>::length(s.bytes) : 1);
    std::vector<TerminalKey> alone = Decode({bytes});
    FUZZ_CHECK(alone.size() == 1 && alone[0].raw == bytes);
    expected.push_back(alone[0]);
    // Cut inside the sequence where the input asks.
    size_t cut = data[i] & 0x80 ? 1 + data[i] % bytes.size() : bytes.size();
    d.feed(std::string_view(bytes).substr(0, cut), now);
    if (cut < bytes.size()) d.feed(std::string_view(bytes).substr(cut), now);
    if (s.lone) {
      now += KeyDecoder::kEscTimeoutMicros;
      d.flush(now);
    }
    Drain(d, got);
  }
  d.flush(now + KeyDecoder::kEscTimeoutMicros);
  Drain(d, got);
  FUZZ_CHECK(got.size() == expected.size());
  for (size_t i = 0; i < got.size(); ++i) FUZZ_CHECK(Same(got[i], expected[i]));
}

// The key a pasted byte below 80h gives: its character, a line end's CR, none for NUL or the
// LF of a CR LF.
void Pasted(const uint8_t* data, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    char c = char(data[i] & 0x7F);
    // No marker inside: an Esc is never followed by "[".
    if (c == '[' && !text.empty() && text.back() == '\x1b') c = 'x';
    text.push_back(c);
  }
  std::string expected;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == 0 || (c == '\n' && i > 0 && text[i - 1] == '\r')) continue;
    expected.push_back(c == '\n' ? '\r' : c);
  }
  std::string all = "\x1b[200~" + text + "\x1b[201~q";
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < all.size(); ++i) {
    pieces.back().push_back(all[i]);
    if (i < size && data[i] & 0x80) pieces.emplace_back();
  }
  std::vector<TerminalKey> got = Decode(pieces);
  FUZZ_CHECK(Joined(got) == all);
  std::string typed;
  bool first = true;
  for (const TerminalKey& k : got) {
    if (!k.key) continue;
    if (k.key->origin == KeyOrigin::kTyped) {
      FUZZ_CHECK(k.key->ch == 'q');
      continue;
    }
    FUZZ_CHECK(k.key->origin == (first ? KeyOrigin::kPasteStart : KeyOrigin::kPasted));
    first = false;
    typed.push_back(char(k.key->ch));
  }
  FUZZ_CHECK(typed == expected);
  FUZZ_CHECK(!got.empty() && got.back().key && got.back().key->origin == KeyOrigin::kTyped);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 4) {
    Pasted(data + 1, size - 1);
  } else if (data[0] & 1) {
    WellFormed(data + 1, size - 1);
  } else {
    AnyBytes(data + 1, size - 1, data[0]);
  }
  return 0;
}
