#include "platform/host/key_decoder.h"

#include <array>
#include <vector>

#include "platform/host/cp437.h"

// Make codes of a US enhanced keyboard; the characters are the low bytes of the key words
// its BIOS stores (the BIOS derives the high byte from the make code and the shifts).

namespace {

// Modifier bits as the terminal protocols count them (parameter - 1).
constexpr uint16_t kModShift = 1, kModAlt = 2, kModCtrl = 4, kModCaps = 64;

enum Named {
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kEnter, kTab, kBackspace, kEsc,
  kKpPlus, kKpMinus, kKpStar, kKpSlash, kKpEnter,
  kKp0, kKp1, kKp2, kKp3, kKp4, kKp5, kKp6, kKp7, kKp8, kKp9, kKpDot,
  kKpHome, kKpUp, kKpPgUp, kKpLeft, kKpRight, kKpEnd, kKpDown, kKpPgDn, kKpIns, kKpDel,
  kNamedCount
};

// The make code and the key words with no modifier, Shift, Ctrl and Alt (Alt wins over Ctrl, Ctrl over Shift, as
// in the BIOS). 0: the BIOS gives nothing for that combination.
struct NamedKey {
  uint8_t make;
  uint16_t plain, shift, ctrl, alt;
  bool extended;
};

constexpr NamedKey kNamed[kNamedCount] = {
    {0x48, 0x48E0, 0x48E0, 0x8DE0, 0x9800, true},  // Up
    {0x50, 0x50E0, 0x50E0, 0x91E0, 0xA000, true},  // Down
    {0x4B, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00, true},  // Left
    {0x4D, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00, true},  // Right
    {0x47, 0x47E0, 0x47E0, 0x77E0, 0x9700, true},  // Home
    {0x4F, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00, true},  // End
    {0x49, 0x49E0, 0x49E0, 0x84E0, 0x9900, true},  // PgUp
    {0x51, 0x51E0, 0x51E0, 0x76E0, 0xA100, true},  // PgDn
    {0x52, 0x52E0, 0x52E0, 0x92E0, 0xA200, true},  // Ins
    {0x53, 0x53E0, 0x53E0, 0x93E0, 0xA300, true},  // Del
    {0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800, false}, {0x3C, 0x3C00, 0x5500, 0x5F00, 0x6900, false},
    {0x3D, 0x3D00, 0x5600, 0x6000, 0x6A00, false}, {0x3E, 0x3E00, 0x5700, 0x6100, 0x6B00, false},
    {0x3F, 0x3F00, 0x5800, 0x6200, 0x6C00, false}, {0x40, 0x4000, 0x5900, 0x6300, 0x6D00, false},
    {0x41, 0x4100, 0x5A00, 0x6400, 0x6E00, false}, {0x42, 0x4200, 0x5B00, 0x6500, 0x6F00, false},
    {0x43, 0x4300, 0x5C00, 0x6600, 0x7000, false}, {0x44, 0x4400, 0x5D00, 0x6700, 0x7100, false},
    {0x57, 0x8500, 0x8700, 0x8900, 0x8B00, false}, {0x58, 0x8600, 0x8800, 0x8A00, 0x8C00, false},
    {0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00, false},  // Enter
    {0x0F, 0x0F09, 0x0F00, 0x9400, 0xA500, false},  // Tab
    {0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0E00, false},  // Backspace
    {0x01, 0x011B, 0x011B, 0x011B, 0x0100, false},  // Esc
    {0x4E, 0x4E2B, 0x4E2B, 0x9000, 0x4E00, false},  // grey +
    {0x4A, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00, false},  // grey -
    {0x37, 0x372A, 0x372A, 0x9600, 0x3700, false},  // grey *
    {0x35, 0xE02F, 0xE02F, 0x9500, 0xA400, true},   // grey /
    {0x1C, 0xE00D, 0xE00D, 0xE00A, 0xA600, true},   // grey Enter
    // Keypad with NumLock on; Alt with a keypad digit is the BIOS's character entry.
    {0x52, 0x5230, 0x5230, 0x9200, 0, false}, {0x4F, 0x4F31, 0x4F31, 0x7500, 0, false},
    {0x50, 0x5032, 0x5032, 0x9100, 0, false}, {0x51, 0x5133, 0x5133, 0x7600, 0, false},
    {0x4B, 0x4B34, 0x4B34, 0x7300, 0, false}, {0x4C, 0x4C35, 0x4C35, 0x8F00, 0, false},
    {0x4D, 0x4D36, 0x4D36, 0x7400, 0, false}, {0x47, 0x4737, 0x4737, 0x7700, 0, false},
    {0x48, 0x4838, 0x4838, 0x8D00, 0, false}, {0x49, 0x4939, 0x4939, 0x8400, 0, false},
    {0x53, 0x532E, 0x532E, 0x9300, 0, false},
    // Keypad with NumLock off.
    {0x47, 0x4700, 0x4700, 0x7700, 0, false}, {0x48, 0x4800, 0x4800, 0x8D00, 0, false},
    {0x49, 0x4900, 0x4900, 0x8400, 0, false}, {0x4B, 0x4B00, 0x4B00, 0x7300, 0, false},
    {0x4D, 0x4D00, 0x4D00, 0x7400, 0, false}, {0x4F, 0x4F00, 0x4F00, 0x7500, 0, false},
    {0x50, 0x5000, 0x5000, 0x9100, 0, false}, {0x51, 0x5100, 0x5100, 0x7600, 0, false},
    {0x52, 0x5200, 0x5200, 0x9200, 0, false}, {0x53, 0x5300, 0x5300, 0x9300, 0, false},
};

// Scan code and shift of each printable ASCII character on a US keyboard.
struct AsciiKey {
  uint8_t scan = 0;
  bool shifted = false;
};

const std::array<AsciiKey, 128>& asciiKeys() {
  static const std::array<AsciiKey, 128> table = [] {
    std::array<AsciiKey, 128> t{};
    struct Row {
      uint8_t firstScan;
      const char* plain;
      const char* shifted;
    };
    const Row rows[] = {
        {0x02, "1234567890-=", "!@#$%^&*()_+"},
        {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
        {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    };
    for (const Row& r : rows) {
      for (int i = 0; r.plain[i]; ++i) {
        t[size_t(r.plain[i])] = {uint8_t(r.firstScan + i), false};
        t[size_t(r.shifted[i])] = {uint8_t(r.firstScan + i), true};
      }
    }
    t[' '] = {0x39, false};
    return t;
  }();
  return table;
}

// The character a shifted key gives on a US keyboard.
char32_t usShifted(char32_t c) {
  static const char plain[] = "1234567890-=[];'`\\,./";
  static const char shifted[] = "!@#$%^&*()_+{}:\"~|<>?";
  if (c >= 'a' && c <= 'z') return c - 32;
  for (int i = 0; plain[i]; ++i) {
    if (char32_t(plain[i]) == c) return char32_t(shifted[i]);
  }
  return c;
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

}  // namespace

// Builds key events from a named key or a character and the modifiers.
struct KeyEmitter {
  KeyDecoder& d;

  static uint16_t shiftsFor(uint16_t mods, bool shifted) {
    uint16_t s = 0;
    if ((mods & kModShift) || shifted) s |= keyshift::kLeftShift;
    if (mods & kModCtrl) s |= keyshift::kCtrl | keyshift::kLeftCtrlDown;
    if (mods & kModAlt) s |= keyshift::kAlt | keyshift::kLeftAltDown;
    return s;
  }

  void named(Named k, uint16_t mods) {
    const NamedKey& n = kNamed[k];
    uint16_t word = (mods & kModAlt) ? n.alt : (mods & kModCtrl) ? n.ctrl : (mods & kModShift) ? n.shift : n.plain;
    if (word == 0) return;
    d.emit(n.make, uint8_t(word), shiftsFor(mods, false), n.extended);
  }

  // A key that types the character c (already shifted) with the modifiers.
  void character(char32_t c, uint16_t mods) {
    switch (c) {
      case 0x08: case 0x7F: return named(kBackspace, mods);
      case 0x09: return named(kTab, mods);
      case 0x0D: return named(kEnter, mods);
      case 0x1B: return named(kEsc, mods);
      default: break;
    }
    if (c < 0x20) return;  // no key of its own
    const auto& ascii = asciiKeys();
    if (mods & (kModAlt | kModCtrl)) {
      if (c >= 0x7F) return;
      AsciiKey k = ascii[c];
      if (k.scan == 0) return;
      uint16_t shifts = shiftsFor(mods, k.shifted);
      uint16_t word = 0;
      if (c == ' ') {
        word = 0x3920;
      } else if (mods & kModAlt) {
        // The top row has Alt codes of its own.
        if (k.scan >= 0x02 && k.scan <= 0x0D) {
          word = uint16_t((k.scan + 0x76) << 8);
        } else {
          word = uint16_t(k.scan << 8);
        }
      } else if (isLetter(c)) {
        word = uint16_t(k.scan << 8 | (c & 0x1F));
      } else {
        switch (k.scan) {
          case 0x03: word = 0x0300; break;  // Ctrl-@
          case 0x07: word = 0x071E; break;  // Ctrl-^
          case 0x0C: word = 0x0C1F; break;  // Ctrl-_
          case 0x1A: word = 0x1A1B; break;  // Ctrl-[
          case 0x1B: word = 0x1B1D; break;  // Ctrl-]
          case 0x2B: word = 0x2B1C; break;  // Ctrl-backslash
          default: return;                  // the BIOS gives nothing
        }
      }
      d.emit(k.scan, uint8_t(word), shifts, false);
      return;
    }
    std::optional<uint8_t> b = cp437::fromUnicode(c);
    if (!b) return;
    if (*b >= 0x20 && *b < 0x7F) {
      AsciiKey k = ascii[*b];
      d.emit(k.scan, *b, shiftsFor(mods, k.shifted), false);
    } else {
      // Not on the keyboard: what the BIOS gives for Alt and the keypad digits.
      d.emit(0, *b, shiftsFor(mods, false), false);
    }
  }

  // A control byte as a terminal sends it for Ctrl with a key.
  void control(uint8_t b, uint16_t mods) {
    switch (b) {
      case 0x08: case 0x7F: case 0x09: case 0x0D: return character(b, mods);
      // The PC keys that give these: Ctrl-2, Ctrl-backslash, Ctrl-], Ctrl-6, Ctrl--.
      case 0x00: return character('2', mods | kModCtrl);
      case 0x1C: return character('\\', mods | kModCtrl);
      case 0x1D: return character(']', mods | kModCtrl);
      case 0x1E: return character('6', mods | kModCtrl);
      case 0x1F: return character('-', mods | kModCtrl);
      default: return character(char32_t('a' + b - 1), mods | kModCtrl);
    }
  }
};

void KeyDecoder::emit(uint8_t make, uint8_t ch, uint16_t shifts, bool extended) {
  KeyEvent ev;
  ev.scan = make;
  ev.ch = ch;
  ev.shifts = shifts;
  ev.extended = extended;
  keys_.push_back(ev);
}

std::optional<KeyEvent> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  KeyEvent ev = keys_.front();
  keys_.pop_front();
  return ev;
}

void KeyDecoder::feed(std::string_view bytes, uint64_t nowMicros) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  size_t pos = 0;
  while (pos < pending_.size()) {
    size_t n = decode(std::string_view(pending_).substr(pos), false);
    if (n == 0) break;
    pos += n;
  }
  pending_.erase(0, pos);
  since_ = nowMicros;
}

std::optional<uint64_t> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return since_ + kEscTimeoutMicros;
}

void KeyDecoder::flush(uint64_t nowMicros) {
  if (pending_.empty() || nowMicros < since_ + kEscTimeoutMicros) return;
  size_t pos = 0;
  while (pos < pending_.size()) pos += decode(std::string_view(pending_).substr(pos), true);
  pending_.clear();
}

// Decodes one key (or one swallowed sequence) at the start of s; the bytes it took, or 0
// when s ends before the key does.
size_t KeyDecoder::decode(std::string_view s, bool timedOut) {
  KeyEmitter k{*this};
  if (uint8_t(s[0]) != 0x1B) return decodeText(s, 0, timedOut);
  if (s.size() == 1) {
    if (!timedOut) return 0;
    k.named(kEsc, 0);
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
    k.named(kEsc, 0);
    return 1;
  }
  size_t n = decodeText(s.substr(1), kModAlt, timedOut);
  return n ? n + 1 : 0;
}

size_t KeyDecoder::decodeText(std::string_view s, uint16_t mods, bool timedOut) {
  KeyEmitter k{*this};
  uint8_t b = uint8_t(s[0]);
  if (b < 0x20 || b == 0x7F) {
    k.control(b, mods);
    return 1;
  }
  if (b < 0x80) {
    k.character(b, mods);
    return 1;
  }
  size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (len == 0 || b > 0xF4) return 1;  // not a lead byte: dropped
  char32_t u = b & (0x3F >> (len - 1));
  for (size_t i = 1; i < len; ++i) {
    if (i >= s.size()) return timedOut ? s.size() : 0;
    uint8_t c = uint8_t(s[i]);
    if ((c & 0xC0) != 0x80) return i;  // broken: drop what came so far
    u = u << 6 | (c & 0x3F);
  }
  k.character(u, mods);
  return len;
}

// s starts with ESC [ or ESC O.
size_t KeyDecoder::decodeSequence(std::string_view s, uint16_t mods, bool timedOut) {
  constexpr size_t kMaxLength = 64;
  KeyEmitter k{*this};
  char intro = s[1];
  if (s.size() == 2) {
    if (!timedOut) return 0;
    k.character(char32_t(intro), kModAlt);
    return 2;
  }
  // The console's F1-F5: ESC [ [ A..E.
  if (intro == '[' && s[2] == '[') {
    if (s.size() == 3) return timedOut ? 3 : 0;
    char f = s[3];
    if (f >= 'A' && f <= 'E') k.named(Named(kF1 + (f - 'A')), mods);
    return 4;
  }
  size_t i = 2;
  for (; i < s.size() && i < kMaxLength; ++i) {
    uint8_t c = uint8_t(s[i]);
    if (c >= 0x40 && c <= 0x7E) {
      interpret(intro, s.substr(2, i - 2), char(c), mods);
      return i + 1;
    }
    if (c < 0x20 || c > 0x3F) return i;  // broken off: drop what came so far
  }
  if (i >= kMaxLength) return i;
  return timedOut ? s.size() : 0;
}

void KeyDecoder::interpret(char intro, std::string_view params, char final, uint16_t mods) {
  KeyEmitter k{*this};
  if (!params.empty() && (params[0] == '?' || params[0] == '<' || params[0] == '=' || params[0] == '>')) {
    if (params[0] == '?' && intro == '[') {
      Groups g;
      if (final == 'u' && parseGroups(params.substr(1), g)) kittyFlags_ = g.at(0, 0, 0);
      if (final == 'c') deviceAttributes_ = true;
    }
    return;
  }
  Groups g;
  if (!parseGroups(params, g)) return;  // intermediates or junk: not a key

  auto cursorKey = [&](char f, uint16_t m) {
    switch (f) {
      case 'A': k.named(kUp, m); return true;
      case 'B': k.named(kDown, m); return true;
      case 'C': k.named(kRight, m); return true;
      case 'D': k.named(kLeft, m); return true;
      case 'H': k.named(kHome, m); return true;
      case 'F': k.named(kEnd, m); return true;
      case 'P': k.named(kF1, m); return true;
      case 'Q': k.named(kF2, m); return true;
      case 'R': k.named(kF3, m); return true;
      case 'S': k.named(kF4, m); return true;
      default: return false;
    }
  };

  if (intro == 'O') {
    uint16_t m = mods;
    if (!g.g.empty()) m |= modsFrom(g.at(g.g.size() - 1));
    if (cursorKey(final, m)) return;
    switch (final) {
      case 'j': return k.named(kKpStar, m);
      case 'k': return k.named(kKpPlus, m);
      case 'm': return k.named(kKpMinus, m);
      case 'o': return k.named(kKpSlash, m);
      case 'M': return k.named(kKpEnter, m);
      case 'n': return k.named(kKpDot, m);
      case 'X': return k.character('=', m);
      default:
        if (final >= 'p' && final <= 'y') k.named(Named(kKp0 + (final - 'p')), m);
        return;
    }
  }

  uint16_t m = mods | modsFrom(g.at(1));
  switch (final) {
    case 'Z': return k.named(kTab, m | kModShift);
    case 'R':
      // A cursor position report has a row other than 1 here; we never ask for one.
      if (g.g.size() > 1 && g.at(0) != 1) return;
      break;
    case '~': {
      int n = g.at(0);
      if (n == 27) return k.character(char32_t(g.at(2, 0, 0)), m);
      static const std::pair<int, Named> tilde[] = {
          {1, kHome}, {2, kIns}, {3, kDel}, {4, kEnd}, {5, kPgUp}, {6, kPgDn}, {7, kHome},
          {8, kEnd}, {11, kF1}, {12, kF2}, {13, kF3}, {14, kF4}, {15, kF5}, {17, kF6},
          {18, kF7}, {19, kF8}, {20, kF9}, {21, kF10}, {23, kF11}, {24, kF12}};
      for (const auto& [code, key] : tilde) {
        if (code == n) return k.named(key, m);
      }
      return;
    }
    case 'u': {
      int event = g.at(1, 1, 1);
      if (event == 3) return;  // release
      int code = g.at(0);
      if (code < 0) return;
      if (code >= 57399 && code <= 57427) {
        static const int kp[] = {kKp0, kKp1, kKp2, kKp3, kKp4, kKp5, kKp6, kKp7, kKp8,
                                 kKp9, kKpDot, kKpSlash, kKpStar, kKpMinus, kKpPlus,
                                 kKpEnter, -1 /* = */, -2 /* separator */, kKpLeft, kKpRight,
                                 kKpUp, kKpDown, kKpPgUp, kKpPgDn, kKpHome, kKpEnd, kKpIns,
                                 kKpDel, -2 /* begin */};
        int key = kp[code - 57399];
        if (key == -1) return k.character('=', m);
        if (key >= 0) k.named(Named(key), m);
        return;
      }
      if (code >= 0xE000 && code <= 0xF8FF) return;  // other functional keys: none on a PC
      char32_t c = char32_t(code);
      if ((m & kModShift) && c < 0x80) {
        int shifted = g.at(0, 1);
        c = shifted > 0 ? char32_t(shifted) : usShifted(c);
      }
      if ((m & kModCaps) && isLetter(c)) c ^= 0x20;
      return k.character(c, m);
    }
    default:
      break;
  }
  if (g.g.size() <= 2 && g.at(0, 0, 1) == 1) cursorKey(final, m);
}
