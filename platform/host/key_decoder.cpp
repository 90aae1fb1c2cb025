#include "platform/host/key_decoder.h"

#include <vector>

#include "platform/pc_facts.h"
#include "platform/bios/keyboard_table.h"
#include "platform/cp437.h"

namespace {

// Modifier bits as the terminal protocols count them (parameter - 1).
constexpr uint16_t kModShift = 1, kModAlt = 2, kModCtrl = 4, kModCaps = 64;

// The sequences with a fixed form, by the bytes after ESC: CSI or SS3 and a final letter,
// CSI with a number and "~". Modifiers come as a further parameter ("CSI 1;5A", "CSI 5;5~")
// and are not part of the form.
struct FixedSequence {
  std::string_view bytes;
  std::string_view key;  // a name of the keyboard table
  uint16_t mods = 0;     // modifiers the sequence itself means
};

constexpr FixedSequence kSequences[] = {
    // Cursor and editing keys.
    {"[A", "Up"}, {"[B", "Down"}, {"[C", "Right"}, {"[D", "Left"}, {"[H", "Home"}, {"[F", "End"},
    {"OA", "Up"}, {"OB", "Down"}, {"OC", "Right"}, {"OD", "Left"}, {"OH", "Home"}, {"OF", "End"},
    {"[1~", "Home"}, {"[2~", "Ins"}, {"[3~", "Del"}, {"[4~", "End"}, {"[5~", "PgUp"},
    {"[6~", "PgDn"}, {"[7~", "Home"}, {"[8~", "End"}, {"[Z", "Tab", kModShift},
    // Function keys: xterm's, VT220's and the Linux console's.
    {"OP", "F1"}, {"OQ", "F2"}, {"OR", "F3"}, {"OS", "F4"},
    {"[P", "F1"}, {"[Q", "F2"}, {"[R", "F3"}, {"[S", "F4"},
    {"[11~", "F1"}, {"[12~", "F2"}, {"[13~", "F3"}, {"[14~", "F4"}, {"[15~", "F5"},
    {"[17~", "F6"}, {"[18~", "F7"}, {"[19~", "F8"}, {"[20~", "F9"}, {"[21~", "F10"},
    {"[23~", "F11"}, {"[24~", "F12"},
    {"[[A", "F1"}, {"[[B", "F2"}, {"[[C", "F3"}, {"[[D", "F4"}, {"[[E", "F5"},
    // The keypad in application mode.
    {"Oj", "Grey*"}, {"Ok", "Grey+"}, {"Om", "Grey-"}, {"Oo", "Grey/"}, {"OM", "GreyEnter"},
    {"OX", "="}, {"On", "NumDot"}, {"Op", "Num0"}, {"Oq", "Num1"}, {"Or", "Num2"},
    {"Os", "Num3"}, {"Ot", "Num4"}, {"Ou", "Num5"}, {"Ov", "Num6"}, {"Ow", "Num7"},
    {"Ox", "Num8"}, {"Oy", "Num9"},
};

// The kitty keyboard protocol's codes of the keypad keys (the other functional keys have no
// PC twin).
struct KittyKey {
  int code;
  std::string_view key;
};

constexpr KittyKey kKittyKeys[] = {
    {57399, "Num0"},   {57400, "Num1"},    {57401, "Num2"},    {57402, "Num3"},
    {57403, "Num4"},   {57404, "Num5"},    {57405, "Num6"},    {57406, "Num7"},
    {57407, "Num8"},   {57408, "Num9"},    {57409, "NumDot"},  {57410, "Grey/"},
    {57411, "Grey*"},  {57412, "Grey-"},   {57413, "Grey+"},   {57414, "GreyEnter"},
    {57415, "="},      {57417, "KpLeft"},  {57418, "KpRight"}, {57419, "KpUp"},
    {57420, "KpDown"}, {57421, "KpPgUp"},  {57422, "KpPgDn"},  {57423, "KpHome"},
    {57424, "KpEnd"},  {57425, "KpIns"},   {57426, "KpDel"},
};

std::string_view fixedKey(std::string_view form, uint16_t& mods) {
  for (const FixedSequence& s : kSequences) {
    if (s.bytes == form) {
      mods |= s.mods;
      return s.key;
    }
  }
  return {};
}

bool isLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct Groups {
  // Parameters of a sequence: groups split by ';', values inside a group by ':'; -1 for
  // an empty value.
  std::vector<std::vector<int>> g;
  int at(size_t group, size_t sub = 0, int fallback = -1) const {
    if (group >= g.size() || sub >= g[group].size() || g[group][sub] < 0) return fallback;
    return g[group][sub];
  }
};

bool parseGroups(std::string_view p, Groups& out) {
  out.g.assign(1, std::vector<int>{-1});
  for (char c : p) {
    if (c == ';') {
      out.g.push_back({-1});
    } else if (c == ':') {
      out.g.back().push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& v = out.g.back().back();
      if (v < 0) v = 0;
      if (v > 10000000) return false;
      v = v * 10 + (c - '0');
    } else {
      return false;
    }
  }
  if (p.empty()) out.g.clear();
  return true;
}

uint16_t modsFrom(int param) { return param > 1 ? uint16_t(param - 1) : 0; }

uint16_t shiftsFor(uint16_t mods, bool shifted) {
  namespace bda = bios::bda;
  uint16_t s = 0;
  if ((mods & kModShift) || shifted) s |= bda::kLeftShift;
  if (mods & kModCtrl) s |= bda::kCtrl | bda::kLeftCtrlHeld;
  if (mods & kModAlt) s |= bda::kAlt | bda::kLeftAltHeld;
  return s;
}

constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// Whether s is the start of the marker, cut short.
bool cutShort(std::string_view s, std::string_view marker) {
  return s.size() < marker.size() && marker.substr(0, s.size()) == s;
}

}  // namespace

void KeyDecoder::named(std::string_view name, uint16_t mods) {
  if (const bios::KeyDef* key = bios::keyNamed(name)) key_ = bios::pressOf(*key, shiftsFor(mods, false));
}

// A key that types the character c (already shifted) with the modifiers.
void KeyDecoder::character(char32_t c, uint16_t mods) {
  switch (c) {
    case 0x08: case 0x7F: return named("Backspace", mods);
    case 0x09: return named("Tab", mods);
    case 0x0D: return named("Enter", mods);
    case 0x1B: return named("Esc", mods);
    default: break;
  }
  if (c < 0x20) return;  // no key of its own
  bool shifted = false;
  if (mods & (kModAlt | kModCtrl)) {
    const bios::KeyDef* key = c < 0x7F ? bios::keyTyping(char(c), shifted) : nullptr;
    if (key) key_ = bios::pressOf(*key, shiftsFor(mods, shifted));
    return;
  }
  std::optional<uint8_t> b = cp437::fromUnicode(c);
  if (!b) {
    lacking_ = true;
    return;
  }
  const bios::KeyDef* key = *b >= 0x20 && *b < 0x7F ? bios::keyTyping(char(*b), shifted) : nullptr;
  // Not on the keyboard: what the BIOS gives for Alt and the keypad digits.
  key_ = KeyEvent{key ? key->make : uint8_t(0), *b, shiftsFor(mods, shifted), false};
}

// A control byte as a terminal sends it for Ctrl with a key.
void KeyDecoder::control(uint8_t b, uint16_t mods) {
  switch (b) {
    case 0x08:
      if (b == erase_) return character(b, mods);
      return character('h', mods | kModCtrl);
    case 0x7F: case 0x09: case 0x0D: return character(b, mods);
    // The PC keys that give these: Ctrl-2, Ctrl-backslash, Ctrl-], Ctrl-6, Ctrl--.
    case 0x00: return character('2', mods | kModCtrl);
    case 0x1C: return character('\\', mods | kModCtrl);
    case 0x1D: return character(']', mods | kModCtrl);
    case 0x1E: return character('6', mods | kModCtrl);
    case 0x1F: return character('-', mods | kModCtrl);
    default: return character(char32_t('a' + b - 1), mods | kModCtrl);
  }
}

std::optional<TerminalKey> KeyDecoder::next() {
  if (input_.empty()) return std::nullopt;
  TerminalKey k = std::move(input_.front());
  input_.pop_front();
  return k;
}

std::optional<KeyEvent> KeyDecoder::nextKey() {
  while (auto k = next()) {
    if (k->key) return k->key;
  }
  return std::nullopt;
}

void KeyDecoder::decodePending(bool timedOut) {
  size_t pos = 0;
  while (pos < pending_.size()) {
    key_.reset();
    reply_ = false;
    lacking_ = false;
    std::string_view rest = std::string_view(pending_).substr(pos);
    bool pasted = inPaste_;
    size_t n = pasted ? decodePasted(rest, timedOut) : decode(rest, timedOut);
    if (n == 0) break;
    if (pasted && key_) {
      key_->origin = pasteStarting_ ? KeyOrigin::kPasteStart : KeyOrigin::kPasted;
      pasteStarting_ = false;
    }
    input_.push_back(TerminalKey{std::string(rest.substr(0, n)), key_, reply_, lacking_});
    pos += n;
  }
  pending_.erase(0, pos);
}

void KeyDecoder::feed(std::string_view bytes, uint64_t nowMicros) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  decodePending(false);
  since_ = nowMicros;
}

std::optional<uint64_t> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return since_ + kEscTimeoutMicros;
}

void KeyDecoder::flush(uint64_t nowMicros) {
  if (pending_.empty() || nowMicros < since_ + kEscTimeoutMicros) return;
  decodePending(true);
  pending_.clear();
}

// One character of a paste at the start of s (or its end marker); the bytes it took, or 0
// when s may be an end marker cut short.
size_t KeyDecoder::decodePasted(std::string_view s, bool timedOut) {
  uint8_t b = uint8_t(s[0]);
  bool afterCr = afterPastedCr_;
  afterPastedCr_ = b == '\r';
  switch (b) {
    case 0x1B:
      if (s.substr(0, kPasteEnd.size()) == kPasteEnd) {
        inPaste_ = false;
        return kPasteEnd.size();
      }
      if (s.substr(0, kPasteStart.size()) == kPasteStart) return kPasteStart.size();
      if (!timedOut && (cutShort(s, kPasteEnd) || cutShort(s, kPasteStart))) {
        afterPastedCr_ = afterCr;
        return 0;
      }
      named("Esc", 0);
      return 1;
    case '\n':
      if (!afterCr) named("Enter", 0);
      return 1;
    case '\r': named("Enter", 0); return 1;
    case '\t': named("Tab", 0); return 1;
    case 0x00: return 1;  // no character
    case 0x08: character('h', kModCtrl); return 1;
    case 0x7F: named("Backspace", kModCtrl); return 1;
    default: break;
  }
  if (b < 0x20) {
    control(b, 0);
    return 1;
  }
  return decodeText(s, 0, timedOut);
}

// Decodes one key (or one swallowed sequence) at the start of s; the bytes it took, or 0
// when s ends before the key does.
size_t KeyDecoder::decode(std::string_view s, bool timedOut) {
  if (uint8_t(s[0]) != 0x1B) return decodeText(s, 0, timedOut);
  if (s.size() == 1) {
    if (!timedOut) return 0;
    named("Esc", 0);
    return 1;
  }
  char b1 = s[1];
  if (b1 == '[' || b1 == 'O') return decodeSequence(s, 0, timedOut);
  if (b1 == 0x1B) {
    // ESC ESC: Alt with a sequence, or two Esc keys.
    if (s.size() == 2 && !timedOut) return 0;
    if (s.size() > 2 && (s[2] == '[' || s[2] == 'O')) {
      size_t n = decodeSequence(s.substr(1), kModAlt, timedOut);
      return n ? n + 1 : 0;
    }
    named("Esc", 0);
    return 1;
  }
  size_t n = decodeText(s.substr(1), kModAlt, timedOut);
  return n ? n + 1 : 0;
}

size_t KeyDecoder::decodeText(std::string_view s, uint16_t mods, bool timedOut) {
  uint8_t b = uint8_t(s[0]);
  if (b < 0x20 || b == 0x7F) {
    control(b, mods);
    return 1;
  }
  if (b < 0x80) {
    character(b, mods);
    return 1;
  }
  size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (len == 0 || b > 0xF4) return 1;  // not a lead byte: no key
  char32_t u = b & (0x3F >> (len - 1));
  for (size_t i = 1; i < len; ++i) {
    if (i >= s.size()) return timedOut ? s.size() : 0;
    uint8_t c = uint8_t(s[i]);
    if ((c & 0xC0) != 0x80) return i;  // broken: no key for what came so far
    u = u << 6 | (c & 0x3F);
  }
  character(u, mods);
  return len;
}

// s starts with ESC [ or ESC O.
size_t KeyDecoder::decodeSequence(std::string_view s, uint16_t mods, bool timedOut) {
  constexpr size_t kMaxLength = 64;
  char intro = s[1];
  if (s.size() == 2) {
    if (!timedOut) return 0;
    character(char32_t(intro), kModAlt);
    return 2;
  }
  // The console's F1-F5: ESC [ [ A..E.
  if (intro == '[' && s[2] == '[') {
    if (s.size() == 3) return timedOut ? 3 : 0;
    if (std::string_view key = fixedKey(s.substr(1, 3), mods); !key.empty()) named(key, mods);
    return 4;
  }
  size_t i = 2;
  for (; i < s.size() && i < kMaxLength; ++i) {
    uint8_t c = uint8_t(s[i]);
    if (c >= 0x40 && c <= 0x7E) {
      interpret(intro, s.substr(2, i - 2), char(c), mods);
      return i + 1;
    }
    if (c < 0x20 || c > 0x3F) return i;  // broken off: no key for what came so far
  }
  if (i >= kMaxLength) return i;
  return timedOut ? s.size() : 0;
}

void KeyDecoder::interpret(char intro, std::string_view params, char final, uint16_t mods) {
  if (!params.empty() && (params[0] == '?' || params[0] == '<' || params[0] == '=' || params[0] == '>')) {
    if (params[0] == '?' && intro == '[') {
      Groups g;
      if (final == 'u' && parseGroups(params.substr(1), g)) {
        kittyFlags_ = g.at(0, 0, 0);
        reply_ = true;
      }
      if (final == 'c') {
        deviceAttributes_ = true;
        reply_ = true;
      }
    }
    return;
  }
  Groups g;
  if (!parseGroups(params, g)) return;  // intermediates or junk: not a key

  if (intro == '[' && final == '~' && g.g.size() == 1 && g.at(0) == 200) {
    inPaste_ = true;
    pasteStarting_ = true;
    afterPastedCr_ = false;
    return;
  }
  if (intro == '[' && final == '~' && g.at(0) == 27) {
    // xterm's modifyOtherKeys: CSI 27 ; modifiers ; character ~
    return character(char32_t(g.at(2, 0, 0)), mods | modsFrom(g.at(1)));
  }
  if (intro == '[' && g.at(1, 1, 1) == 3) return;  // a key released
  if (intro == '[' && final == 'u') return kittyKey(g.at(0), g.at(0, 1), mods | modsFrom(g.at(1)));

  std::string form(1, intro);
  if (intro == 'O') {
    // SS3 carries the modifiers, if at all, as its last parameter.
    if (!g.g.empty()) mods |= modsFrom(g.at(g.g.size() - 1));
  } else if (final == '~') {
    if (g.at(0) < 0) return;
    form += std::to_string(g.at(0));
    mods |= modsFrom(g.at(1));
  } else {
    // CSI 1 ; modifiers letter. Another first number is no key (a cursor position report
    // "CSI row ; column R" looks like F3).
    if (g.g.size() > 2 || g.at(0, 0, 1) != 1) return;
    mods |= modsFrom(g.at(1));
  }
  form.push_back(final);
  if (std::string_view key = fixedKey(form, mods); !key.empty()) {
    if (key.size() == 1) return character(char32_t(key[0]), mods);
    named(key, mods);
  }
}

// CSI code[:shifted] ; modifiers u.
void KeyDecoder::kittyKey(int code, int shiftedCode, uint16_t mods) {
  if (code < 0) return;
  for (const KittyKey& k : kKittyKeys) {
    if (k.code != code) continue;
    if (k.key.size() == 1) return character(char32_t(k.key[0]), mods);
    return named(k.key, mods);
  }
  if (code >= 0xE000 && code <= 0xF8FF) return;  // other functional keys: none on a PC
  char32_t c = char32_t(code);
  if ((mods & kModShift) && c < 0x80) {
    bool shifted = false;
    const bios::KeyDef* key = bios::keyTyping(char(c), shifted);
    if (shiftedCode > 0) {
      c = char32_t(shiftedCode);
    } else if (key && !shifted && key->shiftedName.size() == 1) {
      c = char32_t(uint8_t(key->shiftedName[0]));
    }
  }
  if ((mods & kModCaps) && isLetter(c)) c ^= 0x20;
  character(c, mods);
}
