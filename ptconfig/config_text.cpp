/*
 * Converts the editor's binary configuration area to text statements and back. A Session works on
 * a copy of the area: each line is split into tokens, dispatched by its first word and written
 * into the copy, and Finish stores the copy in the caller's area. Adding a sequence or a macro
 * decodes its packed table, edits the list and codes it again, which fails when the fixed field is
 * too small. Export runs the other way and checks itself by importing its own text into a blanked
 * copy, replacing groups that do not come back byte for byte with raw lines. Show prints the same
 * data for reading.
 */
#include "ptconfig/config_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "editor/base/commands.h"
#include "editor/base/default_keys.h"
#include "editor/base/help_screen.h"
#include "editor/base/help_text.h"
#include "editor/base/key_codes.h"
#include "platform/cp437.h"

namespace ptconfig {

namespace {

// ---- Key names ----

constexpr uint16_t kCtrlFirst = 0x100, kCtrlLast = 0x11E;

// Extended keys by scan code.
struct ScanName {
  // Compared with the whole 16-bit key code, so a match means the code lies below 100h.
  uint8_t scan;
  // ^ means Ctrl, @ Alt and # Shift, the same marks that Normal produces from the spelled-out
  // forms.
  const char* name;
};
// Searched after the Alt characters and F1..F10 in OneKeyName, so those win for a code that both
// would cover. Codes absent here get a hex name.
constexpr ScanName kScanNames[] = {
    {0x01, "@Esc"},        {0x0E, "@Backspace"}, {0x0F, "#Tab"},    {0x1A, "@["},
    {0x1B, "@]"},          {0x1C, "@Enter"},     {0x27, "@;"},      {0x28, "@'"},
    {0x29, "@`"},          {0x2B, "@\\"},        {0x33, "@,"},      {0x34, "@."},
    {0x35, "@/"},          {0x37, "@grey *"},    {0x47, "Home"},    {0x48, "Up"},
    {0x49, "PgUp"},        {0x4A, "@grey -"},    {0x4B, "Left"},    {0x4C, "grey 5"},
    {0x4D, "Right"},       {0x4E, "@grey +"},    {0x4F, "End"},     {0x50, "Down"},
    {0x51, "PgDn"},        {0x52, "Ins"},        {0x53, "Del"},     {0x72, "^PrtSc"},
    {0x73, "^Left"},       {0x74, "^Right"},     {0x75, "^End"},    {0x76, "^PgDn"},
    {0x77, "^Home"},       {0x84, "^PgUp"},      {0x85, "F11"},     {0x86, "F12"},
    {0x87, "#F11"},        {0x88, "#F12"},       {0x89, "^F11"},    {0x8A, "^F12"},
    {0x8B, "@F11"},        {0x8C, "@F12"},       {0x8D, "^Up"},     {0x8E, "^grey -"},
    {0x8F, "^grey 5"},     {0x90, "^grey +"},    {0x91, "^Down"},   {0x92, "^Ins"},
    {0x93, "^Del"},        {0x94, "^Tab"},       {0x95, "^grey /"}, {0x96, "^grey *"},
    {0x97, "@Home"},       {0x98, "@Up"},        {0x99, "@PgUp"},   {0x9B, "@Left"},
    {0x9D, "@Right"},      {0x9F, "@End"},       {0xA0, "@Down"},   {0xA1, "@PgDn"},
    {0xA2, "@Ins"},        {0xA3, "@Del"},       {0xA4, "@grey /"}, {0xA5, "@Tab"},
    {0xA6, "@grey Enter"},
};

// The special keys 120h..12Fh.
constexpr const char* kSpecialNames[16] = {
    "Backspace", "Tab", "^Enter", "Enter", "Esc", "grey *",     "grey +",     "grey -",
    "grey .",    "/",   "grey 0", "`",     "~",   "^Backspace", "grey Enter", "^grey Enter",
};

// Gives every code a name by trying the ranges and tables in turn, with a hex number as the last
// resort. OneKeysByName inverts this function, so a changed name here also changes what
// ParseOneKey accepts.
std::string OneKeyName(uint16_t code) {
  // 100h is ^A: 100h - FFh = 1 and '@' + 1 = 'A'. The last code, 11Eh, gives '@' + 1Fh = '_'.
  if (code >= kCtrlFirst && code <= kCtrlLast) return {'^', char('@' + (code - 0xFF))};
  // The name array has 16 entries, so the codes from kFirstSpecial up to kOneKeyTableSize must not
  // number more than that.
  if (code >= key::kFirstSpecial && code < key::kOneKeyTableSize)
    return kSpecialNames[code - key::kFirstSpecial];
  // Alt codes follow the keyboard rather than the alphabet, so each character's code is computed
  // and compared until one fits.
  for (const char* row : {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM", "1234567890-="})
    for (const char* c = row; *c; ++c)
      if (key::Alt(*c) == code) return {'@', *c};
  // Covers F1 to F10 alone; F11 and F12 with their shifted forms come from kScanNames.
  for (int n = 1; n <= 10; ++n) {
    const std::string f = "F" + std::to_string(n);
    if (code == key::F(n)) return f;
    if (code == key::ShiftF(n)) return "#" + f;
    if (code == key::CtrlF(n)) return "^" + f;
    if (code == key::AltF(n)) return "@" + f;
  }
  for (const ScanName& s : kScanNames)
    if (s.scan == code) return s.name;
  // The widest result, 0xFFFF, takes 7 bytes with its terminator. ParseOneKey reads this form back
  // when the code lies inside the one-key table.
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%03X", unsigned(code));
  return hex;
}

// Touches ASCII letters only and ignores the locale, so character codes above 7Fh pass through
// unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// A name made comparable: lower case, "Ctrl-" as ^, "Alt-" as @, "Shift-" as #, "grey" without
// the blanks behind it.
std::string Normal(std::string_view name) {
  std::string s;
  for (char c : name) s.push_back(Lower(c));
  // Each search starts again from the front until nothing is found. This ends because no
  // replacement contains the text it replaces. "Ctrl-F5" becomes "^f5".
  for (auto [from, to] : {std::pair{"ctrl-", "^"}, {"alt-", "@"}, {"shift-", "#"}}) {
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, strlen(from), to);
  }
  // Moving behind the word keeps the search from finding the same one again. "grey +", "grey  +"
  // and "grey+" all end up as "grey+".
  for (size_t at = 0; (at = s.find("grey", at)) != std::string::npos;) {
    at += 4;
    while (at < s.size() && s[at] == ' ') s.erase(at, 1);
  }
  return s;
}

// The inverse of OneKeyName, built on the first call and kept. The keys are normalised names, so a
// lookup must pass its text through Normal first.
const std::map<std::string, uint16_t>& OneKeysByName() {
  static const std::map<std::string, uint16_t> names = [] {
    std::map<std::string, uint16_t> m;
    for (uint16_t code = 0; code < key::kOneKeyTableSize; ++code) {
      const std::string name = OneKeyName(code);
      // emplace keeps the first entry, so the lowest code wins if two codes share a normalised
      // name. Hex names stay out because ParseOneKey reads them as numbers.
      if (name.rfind("0x", 0) != 0) m.emplace(Normal(name), code);
    }
    return m;
  }();
  return names;
}

// Looks the normalised name up, then falls back to the hex form. Any code returned is below
// kOneKeyTableSize, and callers index OneKeyTable with it without a further check.
std::optional<uint16_t> ParseOneKey(std::string_view name) {
  const std::string n = Normal(name);
  auto it = OneKeysByName().find(n);
  if (it != OneKeysByName().end()) return it->second;
  if (n.size() > 2 && n.rfind("0x", 0) == 0) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(n.c_str() + 2, &end, 16);
    // The number must reach the end of the text: for "0x1G" strtoul stops at G and the name is
    // refused.
    if (*end == 0 && v < key::kOneKeyTableSize) return uint16_t(v);
  }
  return std::nullopt;
}

// The second key of a sequence: a letter or one of [ \ ] ^ _, as its control code.
std::optional<uint16_t> SecondKey(char c) {
  c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
  // 'A'..'_' is 41h..5Fh, so CtrlChar receives 1..31; Z, for example, gives 26.
  if (c < 'A' || c > '_') return std::nullopt;
  return uint16_t(key::CtrlChar(uint8_t(c - '@')));
}

// ---- Commands ----

struct CommandNames {
  // Indexed by command number. An empty view marks a number without a name, which every search by
  // name has to skip.
  std::array<std::string_view, 256> names{};
  CommandNames() {
// The # operator makes a string literal, which lives as long as the program, so keeping a view of
// it is enough.
#define PT_NAME_OF(n, name) names[n] = #name;
// Entries of this form are stored under their id and not their name argument, so listings show the
// id.
#define PT_NAME_OF_ALIAS(n, id, name) names[n] = #id;
    PT_COMMAND_LIST(PT_NAME_OF, PT_NAME_OF_ALIAS, PT_NAME_OF)
#undef PT_NAME_OF
#undef PT_NAME_OF_ALIAS
    names[cmd::PrefixKey] = "PrefixKey";
  }
};
// Built at the first call and then shared; views handed out by CommandName stay valid to the end
// of the program.
const CommandNames& Commands() {
  static const CommandNames c;
  return c;
}

// Ignores case for ASCII letters only. The length test comes first, so the loop can index both
// texts.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// ---- Words and the two-key table ----

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Low byte first, the inverse of Word: 0110h is stored as 10h 01h. Writing single bytes matters
// because packed entries may begin at odd offsets.
void PutWord(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Takes three bytes in the two-key table: the second key's code as a word, then the command.
struct Sequence {
  uint16_t second;
  uint8_t command;
};
// Coded as the prefix word, a count byte and three bytes per sequence, so a prefix with two
// sequences takes 3 + 6 = 9 bytes.
struct PrefixEntry {
  uint16_t prefix;
  std::vector<Sequence> sequences;
};

// The two-key table's entries up to its end mark (or as far as whole entries go).
std::vector<PrefixEntry> TwoKeyEntries(const ConfigArea& a) {
  std::vector<PrefixEntry> entries;
  const uint8_t* t = a.TwoKeyTable;
  const size_t n = sizeof a.TwoKeyTable;
  size_t p = 0;
  // A zero word where a prefix would stand is the end mark, so code 0 cannot be stored as a
  // prefix. The size test comes first so that Word stays inside the field.
  while (p + 3 <= n && Word(t + p) != 0) {
    PrefixEntry e{Word(t + p), {}};
    const size_t count = t[p + 2];
    p += 3;
    // A count that claims more than the field holds ends at the last whole sequence, and the entry
    // is returned with what was read.
    for (size_t i = 0; i < count && p + 3 <= n; ++i, p += 3)
      e.sequences.push_back({Word(t + p), t[p + 2]});
    entries.push_back(std::move(e));
  }
  return entries;
}

// The entries coded into the field, the rest zeros; false when they do not fit.
bool PutTwoKeyEntries(ConfigArea& a, const std::vector<PrefixEntry>& entries) {
  // Built in a local buffer and copied at the end, so a table that does not fit leaves the area as
  // it was. The zeros behind the last entry serve as end mark.
  uint8_t t[sizeof a.TwoKeyTable] = {};
  size_t p = 0;
  for (const PrefixEntry& e : entries) {
    // The count is a single byte, hence the limit of 255. The extra 2 bytes keep room for the end
    // mark: a first entry with two sequences needs 3 + 6 + 2 = 11 bytes.
    if (e.sequences.size() > 255 || p + 3 + 3 * e.sequences.size() + 2 > sizeof t) return false;
    PutWord(t + p, e.prefix);
    t[p + 2] = uint8_t(e.sequences.size());
    p += 3;
    for (const Sequence& s : e.sequences) {
      PutWord(t + p, s.second);
      t[p + 2] = s.command;
      p += 3;
    }
  }
  std::memcpy(a.TwoKeyTable, t, sizeof t);
  return true;
}

// ---- The macro table ----

struct Macro {
  // A one-key code, also used as index into OneKeyTable.
  uint16_t key;
  // Command numbers one after another; cmd::TypeChar is followed by the character it types.
  std::vector<uint8_t> body;
};

// Decodes entries made of a length word, a key word and the body. The length counts the body
// alone, so the next entry starts 4 + length bytes further on.
std::vector<Macro> Macros(const ConfigArea& a) {
  std::vector<Macro> macros;
  const uint8_t* t = a.MacroTable;
  const size_t n = sizeof a.MacroTable;
  size_t p = 0;
  // The first test allows reading the length word, the last one the key word behind it. A length
  // of FFFFh is the end mark.
  while (p + 2 <= n && Word(t + p) != 0xFFFF && p + 4 <= n) {
    const size_t length = Word(t + p);
    // A body that would run past the field ends the list; the entries before it are still
    // returned.
    if (p + 4 + length > n) break;
    macros.push_back({Word(t + p + 2), std::vector<uint8_t>(t + p + 4, t + p + 4 + length)});
    p += 4 + length;
  }
  return macros;
}

bool PutMacros(ConfigArea& a, const std::vector<Macro>& macros) {
  uint8_t t[sizeof a.MacroTable];
  // Filling with FFh makes the unused rest read as end marks, and gives equal macro lists equal
  // bytes for the comparison in Export.
  std::memset(t, 0xFF, sizeof t);
  size_t p = 0;
  for (const Macro& m : macros) {
    // Header, body and the closing mark must all fit: a first macro with 5 body bytes needs 4 + 5
    // + 2 = 11 bytes. Nothing has been copied to the area at this point.
    if (p + 4 + m.body.size() + 2 > sizeof t) return false;
    PutWord(t + p, uint16_t(m.body.size()));
    PutWord(t + p + 2, m.key);
    std::copy(m.body.begin(), m.body.end(), t + p + 4);
    p += 4 + m.body.size();
  }
  // With an empty list the mark lands at offset 0, which is how "macro clear" empties the table.
  PutWord(t + p, 0xFFFF);
  std::memcpy(a.MacroTable, t, sizeof t);
  return true;
}

// ---- Bindings ----

// Every key bound to the command: the one-key table in code order, then the two-key table.
std::vector<Key> KeysOf(const ConfigArea& a, uint8_t command) {
  // A second code of 0 marks a single key. The order matters to HelpKeys, which falls back to the
  // first key in this list.
  std::vector<Key> keys;
  for (uint16_t k = 0; k < key::kOneKeyTableSize; ++k)
    if (a.OneKeyTable[k] == command) keys.push_back({k, 0});
  for (const PrefixEntry& e : TwoKeyEntries(a))
    for (const Sequence& s : e.sequences)
      if (s.command == command) keys.push_back({e.prefix, s.second});
  return keys;
}

// Tells whether the delivered key tables bind this key to this command, whatever the area holds
// now. HelpKeys uses it to pick out bindings of the user's own.
bool DefaultBinding(Key k, uint8_t command) {
  if (!k.twoKey()) {
    for (const auto& d : default_keys::kOneKeyDefaults)
      if (d.key == k.code && d.command == command) return true;
    return false;
  }
  // Both halves of a delivered sequence go through key::Ctrl before the comparison, because a Key
  // holds codes.
  for (const auto& d : default_keys::kTwoKeyDefaults)
    if (key::Ctrl(d.prefix) == k.code && key::Ctrl(d.second) == k.second && d.command == command)
      return true;
  return false;
}

// The keys a help entry shows: its delivered key while it is still bound to the command, and
// every key the user has bound to it beside; else the first key it has.
std::string HelpKeys(const ConfigArea& a, const help::Entry& e, int column) {
  const std::vector<Key> keys = KeysOf(a, e.command);
  // Empty when the entry's key text names no key; the entry is then filled from the user's own
  // bindings or the fallback below.
  const std::optional<Key> delivered = ParseKey(e.key);
  std::vector<Key> shown;
  if (delivered && std::find(keys.begin(), keys.end(), *delivered) != keys.end())
    shown.push_back(*delivered);
  for (const Key& k : keys)
    if (!(delivered && k == *delivered) && !DefaultBinding(k, e.command)) shown.push_back(k);
  // Reached when the command has only delivered keys other than the one the entry names. A command
  // without any key leaves the text empty.
  if (shown.empty() && !keys.empty()) shown.push_back(keys.front());
  // Both columns count: with a limit of 20 and a start at 13 there is room for 20 - 13 + 1 = 8
  // characters.
  const int room = help::KeyLimit(column) - help::KeyColumn(e, column) + 1;
  std::string text;
  for (const Key& k : shown) {
    const std::string name = KeyName(k);
    // The first name goes in whatever its width. A further one needs a blank as well: names of 3
    // and 4 characters take 8. The first that does not fit ends the list, even if a shorter one
    // follows.
    if (!text.empty() && int(text.size() + 1 + name.size()) > room) break;
    text += (text.empty() ? "" : " ") + name;
  }
  return text;
}

// ---- Tokens ----

struct Token {
  // Holds the text without its quotes and with the escapes already resolved.
  std::string text;
  // Keeps "5" apart from 5: Set refuses quoted numbers, a macro types quoted text, and help
  // demands quotes around its line.
  bool quoted = false;
};

// Words separated by blanks; "..." is one word, with \" \\ and \xHH inside.
bool Tokenize(std::string_view line, std::vector<Token>* out, std::string* reason) {
  // On failure the words read so far stay in out, so the caller must drop the list. An empty or
  // blank line succeeds with no words.
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    Token t;
    // A quote opens a text only at the start of a word; inside ab"c it is an ordinary character.
    // After the closing quote a new word may begin without a blank.
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      for (;;) {
        if (i >= line.size()) {
          *reason = "a quoted text is not closed";
          return false;
        }
        char c = line[i++];
        if (c == '"') break;
        if (c == '\\') {
          // A backslash at the very end goes back to the loop's start, which reports the text as
          // not closed.
          if (i >= line.size()) continue;
          char e = line[i++];
          // Exactly two hex digits are needed. With fewer, the x falls through to the message
          // about an unknown escape.
          if (e == 'x' && i + 2 <= line.size() && isxdigit(uint8_t(line[i])) &&
              isxdigit(uint8_t(line[i + 1]))) {
            // Two hex digits stay within 0..255, so stoi cannot throw; \x41 gives A.
            c = char(std::stoi(std::string(line.substr(i, 2)), nullptr, 16));
            i += 2;
          } else if (e == '"' || e == '\\') {
            c = e;
          } else {
            *reason = std::string("unknown escape \\") + e;
            return false;
          }
        }
        t.text.push_back(c);
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') t.text.push_back(line[i++]);
    }
    out->push_back(std::move(t));
  }
  return true;
}

// Writes a text so that Tokenize returns the same bytes. Everything outside 20h..7Eh becomes \xHH,
// for example \xC4, which keeps exported files plain ASCII.
std::string Quote(std::string_view s) {
  std::string q = "\"";
  for (char c : s) {
    const uint8_t b = uint8_t(c);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (b < 0x20 || b >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      q += hex;
    } else {
      q += c;
    }
  }
  return q + "\"";
}

// Reads decimal or 0x-prefixed hex and returns no value for anything else, so callers that get a
// number know it is not negative.
std::optional<long> Number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  // strtol itself would accept leading blanks and signs; asking for a digit first rules both out.
  if (!isdigit(uint8_t(s[0]))) return std::nullopt;
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  char* end = nullptr;
  errno = 0;
  // The base is fixed, so 010 is ten and not octal. Text left over, as in 12k, or an overflow
  // reported through errno is refused.
  const long v = std::strtol(s.c_str(), &end, hex ? 16 : 10);
  if (*end != 0 || errno != 0) return std::nullopt;
  return v;
}

// digits is a minimum: Hex(0x1F4, 2) gives 0x1F4 in full. ValueOf depends on this to show a colour
// word above FFh undiminished.
std::string Hex(unsigned v, int digits) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%0*X", digits, v);
  return s;
}

// ---- Settings ----

enum class Kind { Colour, Word, Byte, Flag, Drive, Text, Pairs, Extensions, Bytes };

// Describes one field of the area, so that parsing, listing and export all work from a single
// table instead of code per field.
struct Setting {
  // Matched without regard to case. Names that start with "reserved" are left out of Show's
  // options list.
  const char* name;
  uint16_t offset;
  uint16_t size;
  Kind kind;
  // The permitted values for numbers, and for Text max is the longest length. Drive, Pairs and
  // Extensions have their limits in the code of Set.
  long min, max;
  // Becomes the comment line above the setting in an export and the last column in Show.
  const char* what;
};

// Yields two initialisers, offset and size, so the table follows the layout of ConfigArea. The
// kind has to suit the field: Colour and Word write two bytes, Byte, Flag and Drive one.
#define PT_AT(field) uint16_t(offsetof(ConfigArea, field)), uint16_t(sizeof(ConfigArea::field))
constexpr Setting kSettings[] = {
    {"BlockColour", PT_AT(BlockColour), Kind::Colour, 0, 255,
     "marked text; a prompt's default answer"},
    {"ErrorColour", PT_AT(ErrorColour), Kind::Colour, 0, 255, "error boxes"},
    {"TextColour", PT_AT(TextColour), Kind::Colour, 0, 255, "text"},
    {"StatusColour", PT_AT(StatusColour), Kind::Colour, 0, 255, "status lines"},
    {"CursorLineColour", PT_AT(CursorLineColour), Kind::Colour, 0, 255, "the cursor line"},
    {"reserved1", PT_AT(reserved1), Kind::Word, 0, 65535, "reserved"},
    {"PromptColour", PT_AT(PromptColour), Kind::Colour, 0, 255, "prompts and messages"},
    {"FrameColour", PT_AT(FrameColour), Kind::Colour, 0, 255, "box frames and the screen frame"},
    {"FoundColour", PT_AT(FoundColour), Kind::Colour, 0, 255, "text found by Find and Replace"},
    {"ListColour", PT_AT(ListColour), Kind::Colour, 0, 255, "list items"},
    {"ListSelectColour", PT_AT(ListSelectColour), Kind::Colour, 0, 255, "the selected list item"},
    {"EofColour", PT_AT(EofColour), Kind::Colour, 0, 255, "the end-of-file marker"},
    {"HelpColour", PT_AT(HelpColour), Kind::Colour, 0, 255, "the help screen"},
    {"PhysicalTabWidth", PT_AT(PhysicalTabWidth), Kind::Word, 1, 255,
     "tab width of files whose extension is not in the tab table"},
    {"CursorTabWidth", PT_AT(CursorTabWidth), Kind::Word, 1, 255,
     "cursor tab width of files whose extension is not in the tab table"},
    {"reserved2", PT_AT(reserved2), Kind::Bytes, 0, 255, "reserved"},
    {"reserved3", PT_AT(reserved3), Kind::Word, 0, 65535, "reserved"},
    {"RightMargin", PT_AT(RightMargin), Kind::Word, 1, 512,
     "right margin of word wrap and paragraphs"},
    {"MaxKillLines", PT_AT(MaxKillLines), Kind::Word, 0, 65535,
     "lines the UnKill buffer keeps, 0 none"},
    {"HeapLimit", PT_AT(HeapLimit), Kind::Word, 0, 65535,
     "largest far heap in paragraphs of 16 bytes, 0 no limit, below 576 counts as 576"},
    {"PrintLeftMargin", PT_AT(PrintLeftMargin), Kind::Word, 0, 65535, "printing: left margin"},
    {"PrintPageLength", PT_AT(PrintPageLength), Kind::Word, 0, 65535, "printing: lines a page"},
    {"ScrollStep", PT_AT(ScrollStep), Kind::Byte, 1, 255,
     "columns ScreenLeft and ScreenRight move"},
    {"reserved4", PT_AT(reserved4), Kind::Byte, 0, 255, "reserved"},
    {"AltKeypadScanCode", PT_AT(AltKeypadScanCode), Kind::Byte, 0, 255,
     "scan code that marks a typed character code"},
    {"StatusLinePosition", PT_AT(StatusLinePosition), Kind::Byte, 0, 255,
     "0 status line at the top of each window, 1 at the bottom, other values none"},
    {"SnowCheck", PT_AT(SnowCheck), Kind::Flag, 0, 1, "retrace waiting on a CGA"},
    {"StripTrailingBlanks", PT_AT(StripTrailingBlanks), Kind::Flag, 0, 1,
     "strip blanks at line ends"},
    {"reserved5", PT_AT(reserved5), Kind::Byte, 0, 255, "reserved"},
    {"reserved6", PT_AT(reserved6), Kind::Byte, 0, 255, "reserved"},
    {"ScreenFrame", PT_AT(ScreenFrame), Kind::Flag, 0, 1, "a frame around the editor's screen"},
    {"AllowShowUserScreen", PT_AT(AllowShowUserScreen), Kind::Flag, 0, 1,
     "ShowUserScreen may show the interrupted program's screen"},
    {"MakeBackups", PT_AT(MakeBackups), Kind::Flag, 0, 1, "keep a .bak backup when saving"},
    {"WordWrap", PT_AT(WordWrap), Kind::Flag, 0, 1, "word wrap"},
    {"InsertMode", PT_AT(InsertMode), Kind::Flag, 0, 1, "insert (1) or overwrite (0)"},
    {"AutoIndent", PT_AT(AutoIndent), Kind::Flag, 0, 1, "auto-indent"},
    {"LoadAllMatchesCmdLine", PT_AT(LoadAllMatchesCmdLine), Kind::Flag, 0, 1,
     "a wildcard on the command line loads every match"},
    {"LoadAllMatchesPrompt", PT_AT(LoadAllMatchesPrompt), Kind::Flag, 0, 1,
     "a wildcard at \"File to edit:\" loads every match"},
    {"EnterMatching", PT_AT(EnterMatching), Kind::Flag, 0, 1,
     "typing an opening character of the pairs also types its partner"},
    {"CMode", PT_AT(CMode), Kind::Flag, 0, 1, "brace-driven indentation in C-like files"},
    {"reserved7", PT_AT(reserved7), Kind::Byte, 0, 255, "reserved"},
    {"AskFileOnSplit", PT_AT(AskFileOnSplit), Kind::Flag, 0, 1,
     "SplitWindow asks \"File to edit:\" for the new window"},
    {"CloseWindowsOnQuit", PT_AT(CloseWindowsOnQuit), Kind::Flag, 0, 1,
     "windows that show a quit file are closed rather than switched"},
    {"ShowEofMarker", PT_AT(ShowEofMarker), Kind::Flag, 0, 1, "show the end-of-file marker"},
    {"SplitBeforeLinePaste", PT_AT(SplitBeforeLinePaste), Kind::Flag, 0, 1,
     "pasting whole lines first goes to column 1 and splits the line"},
    {"ReturnDoesNotSplit", PT_AT(ReturnDoesNotSplit), Kind::Flag, 0, 1,
     "Return only moves down, even in insert mode"},
    {"QuitToPrompt", PT_AT(QuitToPrompt), Kind::Flag, 0, 1,
     "after the last file is quit, ask \"File to edit:\" instead of leaving"},
    {"DelChJoins", PT_AT(DelChJoins), Kind::Flag, 0, 1,
     "DelCh behind the end of the text joins the next line"},
    {"DetectEgaVga", PT_AT(DetectEgaVga), Kind::Flag, 0, 1, "detect an EGA or VGA"},
    {"FormFeedAfterPrint", PT_AT(FormFeedAfterPrint), Kind::Flag, 0, 1,
     "a form feed after printing"},
    {"EscapeMenus", PT_AT(EscapeMenus), Kind::Flag, 0, 1, "Escape opens the pull-down menus"},
    {"reserved8", PT_AT(reserved8), Kind::Bytes, 0, 255, "reserved"},
    {"TabsExpand", PT_AT(TabsExpand), Kind::Flag, 0, 1, "expand tabs into blanks when loading"},
    {"CursorShapeControl", PT_AT(CursorShapeControl), Kind::Flag, 0, 1,
     "the cursor's shape tells insert from overwrite"},
    {"EnhancedKeyboard", PT_AT(EnhancedKeyboard), Kind::Flag, 0, 1,
     "read the enhanced keyboard: Ctrl-Up, Ctrl-Down, F11, F12 and the other extended keys"},
    {"CopyLineWithoutBlock", PT_AT(CopyLineWithoutBlock), Kind::Flag, 0, 1,
     "Copy and Cut take the cursor line when no block is marked"},
    {"SmartTabs", PT_AT(SmartTabs), Kind::Flag, 0, 1,
     "Tab moves under the words of the line above"},
    {"TabsOut", PT_AT(TabsOut), Kind::Flag, 0, 1, "blanks become tabs when saving"},
    {"reserved9", PT_AT(reserved9), Kind::Bytes, 0, 255, "reserved"},
    {"Pairs", PT_AT(Pairs), Kind::Pairs, 8, 8,
     "four opening characters, then their partners in the same order"},
    {"FindOptions", PT_AT(FindOptions), Kind::Text, 0, 5, "the options every Find starts with"},
    {"ReplaceOptions", PT_AT(ReplaceOptions), Kind::Text, 0, 7,
     "the options every Replace starts with"},
    {"DefaultExtensions", PT_AT(DefaultExtensions), Kind::Extensions, 0, 6,
     "tried in turn for a file name without extension that does not exist"},
    {"reserved10", PT_AT(reserved10), Kind::Word, 0, 65535, "reserved"},
    {"StatusFillChar", PT_AT(StatusFillChar), Kind::Byte, 0, 255,
     "character code that fills the status line"},
    {"BlankLineIndent", PT_AT(BlankLineIndent), Kind::Flag, 0, 1,
     "Return with auto-indent indents as the nearest non-blank line above on a blank line too"},
    {"BlockCursor", PT_AT(BlockCursor), Kind::Flag, 0, 1, "a block cursor"},
    {"reserved11", PT_AT(reserved11), Kind::Byte, 0, 255, "reserved"},
    {"SwapDrive", PT_AT(SwapDrive), Kind::Drive, 0, 0,
     "drive of the swap files, * the drive current at start-up"},
    {"ErrorBeep", PT_AT(ErrorBeep), Kind::Flag, 0, 1, "beep with error boxes and failed searches"},
    {"PrintTopMargin", PT_AT(PrintTopMargin), Kind::Word, 0, 65535, "printing: top margin"},
    {"PrintBottomMargin", PT_AT(PrintBottomMargin), Kind::Word, 0, 65535,
     "printing: bottom margin"},
    {"reserved12", PT_AT(reserved12), Kind::Byte, 0, 255, "reserved"},
    {"PromptMarker", PT_AT(PromptMarker), Kind::Flag, 0, 1,
     "\"[PT] \" appended to the PROMPT of a DOS shell"},
    {"TabShiftsBlock", PT_AT(TabShiftsBlock), Kind::Flag, 0, 1,
     "Tab and TabLeft shift a marked block in insert mode"},
    {"HotkeyScanCode", PT_AT(HotkeyScanCode), Kind::Byte, 0, 255, "the hotkey's scan code"},
    {"HotkeyShiftMask", PT_AT(HotkeyShiftMask), Kind::Byte, 0, 255,
     "the hotkey's shift keys (8 Alt, 4 Ctrl, 2 left Shift, 1 right Shift)"},
    {"AskSaveOnGoBack", PT_AT(AskSaveOnGoBack), Kind::Flag, 0, 1,
     "ask to save changed files when going back"},
    {"SwapMethod", PT_AT(SwapMethod), Kind::Byte, 0, 4,
     "0 automatic, 1 disk, 2 EMS, 3 XMS, 4 none"},
    {"reserved13", PT_AT(reserved13), Kind::Byte, 0, 255, "reserved"},
    {"HotkeyName", PT_AT(HotkeyName), Kind::Text, 0, 43, "the hotkey's name shown at start-up"},
};
#undef PT_AT

// Returns a pointer into the constant table, or nullptr. Statement asks here only after its own
// verbs, so a setting called bind, tab or raw could not be reached without a change there.
const Setting* FindSetting(std::string_view name) {
  for (const Setting& s : kSettings)
    if (IEquals(s.name, name)) return &s;
  return nullptr;
}

bool IsColour(const Setting& s) { return s.kind == Kind::Colour; }
// Goes by the name alone. Such a field can still be set, exported and shown when asked for by
// name.
bool IsReserved(const Setting& s) { return std::string_view(s.name).rfind("reserved", 0) == 0; }

// Stops at the first zero or at the field's end, so a field filled to its last byte needs no
// terminator.
std::string TextOf(const uint8_t* p, size_t size) {
  size_t n = 0;
  while (n < size && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// The accepted values in words, used in export comments, in Show and in the messages of Set, so it
// must change together with the checks there.
std::string Range(const Setting& s) {
  switch (s.kind) {
    case Kind::Colour:
      return "0x00..0xFF";
    case Kind::Flag:
      return "0 or 1";
    case Kind::Word:
    case Kind::Byte:
      return std::to_string(s.min) + ".." + std::to_string(s.max);
    case Kind::Drive:
      return "A..Z or *";
    case Kind::Text:
      return "up to " + std::to_string(s.max) + " characters";
    case Kind::Pairs:
      return "8 characters";
    case Kind::Extensions:
      return "up to 6 of up to 4 characters";
    case Kind::Bytes:
      return std::to_string(s.size) + " bytes";
  }
  return "";
}

// Writes a field in the form Set reads. Where the stored bytes have no valid form, the text is one
// that Set refuses or that comes back different, and Export then turns to raw bytes.
std::string ValueOf(const Setting& s, const uint8_t* raw) {
  const uint8_t* p = raw + s.offset;
  switch (s.kind) {
    case Kind::Colour:
      // Reads the whole word although 255 is the highest valid colour: a stored 01F0h shows as
      // 0x1F0 instead of passing for F0h.
      return Hex(Word(p), 2);
    case Kind::Word:
      return std::to_string(Word(p));
    case Kind::Byte:
    case Kind::Flag:
      return std::to_string(p[0]);
    case Kind::Drive:
      // A byte that is not a visible character is shown in hex, such as 0x00. Set takes a single
      // character or a letter with a colon, so it refuses that form.
      return p[0] >= 0x21 && p[0] < 0x7F ? std::string(1, char(p[0])) : Hex(p[0], 2);
    case Kind::Text:
      // Bytes behind the first zero are not shown. If they are not zero, Export notices the
      // difference.
      return Quote(TextOf(p, s.size));
    case Kind::Pairs:
      // All bytes belong to the value, zeros included, which Quote writes as \x00.
      return Quote(std::string(reinterpret_cast<const char*>(p), s.size));
    case Kind::Extensions: {
      std::string v;
      for (size_t i = 0; i < 6; ++i) {
        // Six slots of five bytes, four characters and a zero, so slot 2 starts at byte 10. The
        // first empty slot ends the list; an empty list gives an empty value, which Set accepts.
        const std::string e = TextOf(p + 5 * i, 5);
        if (e.empty()) break;
        v += (v.empty() ? "" : " ") + Quote(e);
      }
      return v;
    }
    case Kind::Bytes: {
      std::string v;
      for (size_t i = 0; i < s.size; ++i) v += (i ? " " : "") + Hex(p[i], 2);
      return v;
    }
  }
  return "";
}

// The bytes of the block ptconfig may write: everything from the first colour on but the marker.
bool InBlock(size_t offset, size_t size) {
  const size_t marker = offsetof(ConfigArea, Marker);
  // The range must end before the marker's 4 bytes or begin behind them. Two bytes starting 2
  // before the marker pass; three bytes from the same place do not.
  return offset >= kConfigBlockOffset && offset + size <= kConfigAreaSize &&
         (offset + size <= marker || offset >= marker + 4);
}

}  // namespace

// ---- Key names ----

std::string KeyName(Key k) {
  // The result can be read back by ParseKey, and it is also the identity under which Once
  // remembers a key, so one key must have one name.
  const std::string prefix = OneKeyName(k.code);
  if (!k.twoKey()) return prefix;
  // The inverse of SecondKey's letter: 110h - FFh = 11h, and '@' + 11h = 'Q'.
  const char second = char('@' + (k.second - 0xFF));
  std::string joined = prefix + second;
  // "^U" and P would read as ^Up.
  if (ParseOneKey(joined)) joined = prefix + " " + second;
  return joined;
}

// Accepts a single key, or a prefix followed by a letter or sign. The whole text is tried as a
// single key first, so ^Up is the cursor key while "^U P" is a sequence.
std::optional<Key> ParseKey(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty()) return std::nullopt;
  if (auto one = ParseOneKey(name)) return Key{*one, 0};
  if (name.size() < 2) return std::nullopt;
  const auto second = SecondKey(name.back());
  if (!second) return std::nullopt;
  // For "Ctrl-Q Ctrl-Z" the Z is the second key and "Ctrl-Q Ctrl-" remains. The steps below take
  // off the second "Ctrl-" and the blank, leaving "Ctrl-Q" to be looked up.
  std::string_view prefix = name.substr(0, name.size() - 1);
  while (!prefix.empty() && prefix.back() == ' ') prefix.remove_suffix(1);
  // "^Q^Z" and "Ctrl-Q Ctrl-Z" name the second key with its Ctrl.
  if (prefix.size() > 1 && prefix.back() == '^') {
    prefix.remove_suffix(1);
  } else if (prefix.size() > 5 && IEquals(prefix.substr(prefix.size() - 5), "ctrl-")) {
    prefix.remove_suffix(5);
  }
  while (!prefix.empty() && prefix.back() == ' ') prefix.remove_suffix(1);
  // Any single key is accepted as prefix here; whether it is free to start a sequence is decided
  // in Bind.
  auto first = ParseOneKey(prefix);
  if (!first) return std::nullopt;
  return Key{*first, *second};
}

// ---- Commands ----

std::string_view CommandName(uint8_t number) { return Commands().names[number]; }

// Searches cmd::Name first and the list built above second; the first match decides. Nameless
// numbers are skipped, or an empty text would match one of them.
std::optional<uint8_t> ParseCommand(std::string_view name) {
  // A name shared by an alias is the command's own number.
  for (unsigned n = 0; n < cmd::kCount; ++n)
    if (!cmd::Name(n).empty() && IEquals(cmd::Name(n), name)) return uint8_t(n);
  // This pass covers all 256 numbers, including the entry added for PrefixKey.
  for (unsigned n = 0; n < 256; ++n)
    if (!Commands().names[n].empty() && IEquals(Commands().names[n], name)) return uint8_t(n);
  return std::nullopt;
}

// ---- The help text ----

std::vector<uint8_t> GeneratedHelpText(const ConfigArea& area) {
  std::vector<std::string> keys;
  // The callback returns views into these strings. Without the reserve, growth would move short
  // strings, which are stored inside the objects, and leave earlier views dangling. The count
  // allows one call per entry.
  keys.reserve(std::size(help::kEntryRows) * help::kColumns);
  // The entry's column is found by comparing addresses, so LayOut must pass a reference to the
  // element of kEntryRows itself. For a copy nothing would match and back() would have no string
  // of its own.
  const help::Screen screen = help::LayOut([&](const help::Entry& e) {
    for (const help::EntryRow& r : help::kEntryRows)
      for (int i = 0; i < help::kColumns; ++i)
        if (&r.entry[i] == &e) keys.push_back(HelpKeys(area, e, i));
    return std::string_view(keys.back());
  });
  // The zeros behind the coded text count too: the session and the export compare the whole field
  // with HelpText to see whether it was generated.
  std::vector<uint8_t> text(sizeof area.HelpText, 0);
  help::Encode(screen, text.data(), text.size());
  return text;
}

// Codes lines into a buffer as large as the help field, padded with zeros. On failure it returns
// no value and gives the reason, and the area is not involved yet.
std::optional<std::vector<uint8_t>> CodedHelpText(const std::vector<std::string>& lines,
                                                  std::string* reason) {
  constexpr size_t kLineBuffer = 132;  // what the help screen's line buffer holds
  std::vector<uint8_t> text(sizeof(ConfigArea::HelpText), 0);
  size_t p = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty line is coded as one blank, so EncodeLine is not handed an empty text.
    const std::string line = lines[i].empty() ? " " : lines[i];
    if (line.size() > kLineBuffer) {
      *reason = "help line " + std::to_string(i + 1) + " is longer than " +
                std::to_string(kLineBuffer) + " characters";
      return std::nullopt;
    }
    // A quoted help line can hold a zero byte through \x00.
    if (line.find('\0') != std::string::npos) {
      *reason = "help line " + std::to_string(i + 1) + " holds a zero byte";
      return std::nullopt;
    }
    // p carries the write position from one line to the next. A result of 0 counts as failure, and
    // so does reaching the field's end, so at least one byte stays free behind the text.
    p = help::EncodeLine(line, text.data(), p, text.size());
    if (p == 0 || p >= text.size()) {
      *reason = "the help text does not fit its " + std::to_string(text.size()) + " bytes";
      return std::nullopt;
    }
  }
  return text;
}

// ---- Statements ----

struct Session::Impl {
  // Holds what outlives a single statement: the notes, the list of things already set and the
  // state of the help text.
  Session& s;
  // The session's working copy, not the caller's area.
  ConfigArea& a;
  // The same object as a, seen as bytes, for writes by offset.
  uint8_t* raw;
  std::string* reason;

  // Returns false so that a check can end with return Refuse(...). It undoes nothing: a statement
  // may have changed the area already, and Apply puts it back.
  bool Refuse(std::string why) {
    *reason = std::move(why);
    return false;
  }
  // What a file sets only once: a setting, a key, a macro's key, a tab table extension.
  bool Once(const std::string& what, const std::string& shown) {
    if (s.line_ == 0) return true;
    // what is the canonical identity and shown the wording for the message, so different spellings
    // of one key are recognised as the same.
    for (const auto& [w, line] : s.seen_)
      if (w == what) return Refuse(shown + " was set on line " + std::to_string(line) + " already");
    // Recorded before the statement has succeeded; if it is refused later, Apply cuts the list
    // back.
    s.seen_.push_back({what, s.line_});
    return true;
  }

  // The key named by the words t[from, to) ("grey +" and "^Q Z" are two words).
  bool KeyOf(const std::vector<Token>& t, size_t from, size_t to, ptconfig::Key* k) {
    if (from >= to) return Refuse("a key is missing");
    std::string name;
    // Words are joined with one blank, however many stood between them in the line.
    for (size_t i = from; i < to; ++i) name += (i > from ? " " : "") + t[i].text;
    auto parsed = ParseKey(name);
    if (!parsed) return Refuse("unknown key " + name);
    *k = *parsed;
    return true;
  }
  // A key in front of other words: two words when the first alone names none.
  bool LeadingKey(const std::vector<Token>& t, size_t& i, ptconfig::Key* k) {
    // Needed because more words follow the key: in "grey + Undo" the word grey alone names no key,
    // but "grey +" does. i ends behind the key in either case.
    if (i + 1 < t.size() && !ParseKey(t[i].text) && ParseKey(t[i].text + " " + t[i + 1].text)) {
      i += 2;
      return KeyOf(t, i - 2, i, k);
    }
    // For a bare "macro" i becomes 2 while t has one word; the range from 1 to 1 is empty and
    // KeyOf reports the missing key.
    ++i;
    return KeyOf(t, i - 1, std::min(i, t.size()), k);
  }

  // ---- Keys ----

  bool Bind(ptconfig::Key k, uint8_t command) {
    // Going through KeyName makes "Ctrl-K B" and "^KB" the same entry for Once.
    const std::string name = KeyName(k);
    if (!Once("key " + name, name)) return false;
    if (!k.twoKey()) {
      uint8_t& slot = a.OneKeyTable[k.code];
      // A prefix with sequences is not overwritten by a plain command, because its sequences would
      // stay in the table with no way to reach them.
      if (command != cmd::PrefixKey && slot == cmd::PrefixKey) {
        for (const PrefixEntry& e : TwoKeyEntries(a))
          if (e.prefix == k.code && !e.sequences.empty())
            return Refuse(name + " is the prefix of " + std::to_string(e.sequences.size()) +
                          " two-key bindings");
      }
      // Replacing a different binding is allowed but leaves a note; taking a free key or repeating
      // the same binding does not.
      if (slot != command && slot != cmd::NoCommand)
        s.notes_.push_back(name + " was " + std::string(CommandName(slot)));
      slot = command;
      return true;
    }
    // Sequences are two keys long at most, so the second key cannot start another one.
    if (command == cmd::PrefixKey) return Refuse("a two-key sequence cannot be a prefix");
    if (k.code >= key::kOneKeyTableSize) return Refuse(name + ": its prefix has no one-key code");
    uint8_t& prefix = a.OneKeyTable[k.code];
    // A free key turns into a prefix by itself, so a sequence needs no separate PrefixKey line
    // before it. A key with another command is refused instead of silently losing it.
    if (prefix != cmd::PrefixKey) {
      if (prefix != cmd::NoCommand)
        return Refuse(OneKeyName(k.code) + " is bound to " + std::string(CommandName(prefix)) +
                      ", not a prefix key");
      prefix = cmd::PrefixKey;
    }
    std::vector<PrefixEntry> entries = TwoKeyEntries(a);
    auto e = std::find_if(entries.begin(), entries.end(),
                          [&](const PrefixEntry& x) { return x.prefix == k.code; });
    // A new prefix goes behind the existing ones. insert may move the vector's storage, so e has
    // to be taken from its result.
    if (e == entries.end()) e = entries.insert(entries.end(), PrefixEntry{k.code, {}});
    auto at = std::find_if(e->sequences.begin(), e->sequences.end(),
                           [&](const Sequence& x) { return x.second == k.second; });
    if (at != e->sequences.end()) {
      if (at->command != command)
        s.notes_.push_back(name + " was " + std::string(CommandName(at->command)));
      at->command = command;
    } else {
      // Keeps the sequences ascending by second code: 102h goes between 101h and 103h. A stored
      // table in another order is therefore not reproduced by bind lines, and Export writes it as
      // bytes.
      auto place = std::find_if(e->sequences.begin(), e->sequences.end(),
                                [&](const Sequence& x) { return x.second > k.second; });
      e->sequences.insert(place, Sequence{k.second, command});
    }
    if (!PutTwoKeyEntries(a, entries))
      return Refuse("the two-key table is full (" + std::to_string(sizeof a.TwoKeyTable) +
                    " bytes)");
    return true;
  }

  // Frees a key or removes a sequence. Unbinding something that is not bound succeeds without a
  // change to its binding.
  bool Unbind(ptconfig::Key k) {
    const std::string name = KeyName(k);
    if (!Once("key " + name, name)) return false;
    std::vector<PrefixEntry> entries = TwoKeyEntries(a);
    if (!k.twoKey()) {
      uint8_t& slot = a.OneKeyTable[k.code];
      if (slot == cmd::PrefixKey) {
        // A prefix goes with its sequences.
        std::erase_if(entries, [&](const PrefixEntry& e) { return e.prefix == k.code; });
        PutTwoKeyEntries(a, entries);
      }
      slot = cmd::NoCommand;
      return true;
    }
    for (PrefixEntry& e : entries)
      if (e.prefix == k.code)
        std::erase_if(e.sequences, [&](const Sequence& x) { return x.second == k.second; });
    // A prefix without sequences drops out of the two-key table, while its one-key slot stays
    // PrefixKey. Bind accepts a plain command there, since no sequence depends on it any more.
    std::erase_if(entries, [](const PrefixEntry& e) { return e.sequences.empty(); });
    PutTwoKeyEntries(a, entries);
    return true;
  }

  // ---- Settings ----

  bool Set(const Setting& st, const std::vector<Token>& v) {
    // Uses the table's spelling, so a name written in other case counts as the same setting.
    if (!Once(st.name, st.name)) return false;
    uint8_t* p = raw + st.offset;
    // Converts one word and checks it against the limits passed in. A quoted number is refused,
    // which catches text given to a numeric setting.
    auto number = [&](size_t i, long min, long max, long* out) {
      auto n = Number(v[i].text);
      if (!n || v[i].quoted)
        return Refuse(std::string(st.name) + ": " + v[i].text + " is no number");
      if (*n < min || *n > max)
        return Refuse(std::string(st.name) + ": " + v[i].text + " is outside " + Range(st));
      *out = *n;
      return true;
    };
    auto count = [&](size_t n) {
      if (v.size() == n) return true;
      return Refuse(std::string(st.name) + " takes " + Range(st) +
                    (v.size() < n ? ": the value is missing" : ": one value only"));
    };
    long n = 0;
    switch (st.kind) {
      case Kind::Colour:
      case Kind::Word:
        if (!count(1) || !number(0, st.min, st.max, &n)) return false;
        // Writes two bytes for colours too: 0x1F is stored as 1Fh 00h, the high byte being zero
        // because 255 is the limit.
        PutWord(p, uint16_t(n));
        return true;
      case Kind::Byte:
      case Kind::Flag:
        if (!count(1) || !number(0, st.min, st.max, &n)) return false;
        p[0] = uint8_t(n);
        return true;
      case Kind::Drive: {
        if (!count(1)) return false;
        // "c:" is cut to "c" and stored as C; * stays as it is, because toupper leaves it alone.
        const std::string d =
            v[0].text.size() == 2 && v[0].text[1] == ':' ? v[0].text.substr(0, 1) : v[0].text;
        if (d.size() != 1 || !(d[0] == '*' || isalpha(uint8_t(d[0]))))
          return Refuse(std::string(st.name) + ": " + v[0].text + " is no drive (A..Z or *)");
        p[0] = uint8_t(toupper(uint8_t(d[0])));
        return true;
      }
      case Kind::Text:
      case Kind::Pairs: {
        std::string text;
        // Words without quotes are joined by single blanks, so a name of several words works
        // unquoted. Runs of blanks, escapes or a leading # sign after other text need no other
        // treatment than quotes.
        for (size_t i = 0; i < v.size(); ++i) text += (i ? " " : "") + v[i].text;
        // Exactly 8, because the field has no terminator: the first four are matched by position
        // with the last four.
        if (st.kind == Kind::Pairs && text.size() != 8)
          return Refuse(std::string(st.name) + " takes 8 characters");
        // The copy below relies on this check, so a Text entry's max in kSettings must not exceed
        // the size of its field.
        if (st.kind == Kind::Text && long(text.size()) > st.max)
          return Refuse(std::string(st.name) + " takes " + Range(st));
        if (text.find('\0') != std::string::npos && st.kind == Kind::Text)
          return Refuse(std::string(st.name) + ": a zero byte ends the text");
        // Clears the field first, so the rest of a longer earlier text does not remain behind the
        // new one.
        std::memset(p, 0, st.size);
        std::memcpy(p, text.data(), text.size());
        return true;
      }
      case Kind::Extensions: {
        if (v.size() > 6) return Refuse(std::string(st.name) + " holds 6 extensions");
        // 30 bytes are six slots of four characters and a zero, and the field must have this size.
        // With "c" and "h" given, c goes to byte 0 and h to byte 5; with no words the list becomes
        // empty.
        uint8_t slots[30] = {};
        for (size_t i = 0; i < v.size(); ++i) {
          if (v[i].text.empty() || v[i].text.size() > 4 ||
              v[i].text.find('\0') != std::string::npos)
            return Refuse(std::string(st.name) + ": " + Quote(v[i].text) +
                          " is no extension of 1 to 4 characters");
          std::memcpy(slots + 5 * i, v[i].text.data(), v[i].text.size());
        }
        std::memcpy(p, slots, sizeof slots);
        return true;
      }
      case Kind::Bytes: {
        // Needs one number for each byte of the field. A bad one in the middle leaves earlier
        // bytes written, which Apply reverts.
        if (!count(st.size)) return false;
        for (size_t i = 0; i < st.size; ++i) {
          if (!number(i, 0, 255, &n)) return false;
          p[i] = uint8_t(n);
        }
        return true;
      }
    }
    return false;
  }

  // ---- The tab table ----

  bool Tab(const std::vector<Token>& v) {
    // "clear" cannot be mistaken for an extension, since those have at most 4 characters. v comes
    // without the word tab.
    if (v.size() == 1 && IEquals(v[0].text, "clear")) {
      if (!Once("tab clear", "tab clear")) return false;
      std::memset(a.TabTable, 0, sizeof a.TabTable);
      return true;
    }
    if (v.size() != 3 && !(v.size() == 2 && IEquals(v[1].text, "none")))
      return Refuse("tab takes an extension and two widths (or none), or clear");
    const std::string& ext = v[0].text;
    if (ext.empty() || ext.size() > 4 || ext.find('\0') != std::string::npos)
      return Refuse("tab: " + Quote(ext) + " is no extension of 1 to 4 characters");
    // Once compares exact text, whereas the table lookup below ignores case; lowering here makes C
    // and c the same for both.
    std::string lower;
    for (char c : ext) lower.push_back(Lower(c));
    if (!Once("tab " + lower, "the tab widths of " + ext)) return false;
    // The table ends at the first empty extension.
    size_t used = 0;
    while (used < 6 && a.TabTable[used].Extension[0] != 0) ++used;
    // Ends as the index of the extension's entry, or as used when there is none, which is also the
    // first free slot.
    size_t at = 0;
    while (at < used &&
           !IEquals(TextOf(reinterpret_cast<const uint8_t*>(a.TabTable[at].Extension), 5), ext))
      ++at;
    if (v.size() == 2) {
      if (at < used) {
        // Closes the gap, because an empty extension in the middle would end the table. With 4
        // entries in use and entry 1 removed, 4 - 1 - 1 = 2 entries move down and entry 3 is
        // cleared.
        std::memmove(&a.TabTable[at], &a.TabTable[at + 1], (used - at - 1) * sizeof(TabTableEntry));
        std::memset(&a.TabTable[used - 1], 0, sizeof(TabTableEntry));
      }
      return true;
    }
    long widths[2];
    for (int i = 0; i < 2; ++i) {
      auto n = Number(v[1 + i].text);
      if (!n || *n < 1 || *n > 255)
        return Refuse("tab: " + v[1 + i].text + " is no width of 1..255");
      widths[i] = *n;
    }
    // Only a new extension needs a free slot; changing one that is present works in a full table
    // as well.
    if (at == used && used == 6) return Refuse("the tab table holds 6 extensions");
    TabTableEntry& e = a.TabTable[at];
    // Removes the letters of an earlier spelling and supplies the zero behind the extension.
    std::memset(&e, 0, sizeof e);
    std::memcpy(e.Extension, ext.data(), ext.size());
    e.PhysicalTabWidth = uint16_t(widths[0]);
    e.CursorTabWidth = uint16_t(widths[1]);
    return true;
  }

  // ---- Macros ----

  bool MacroLine(const std::vector<Token>& t) {
    // Empties the macro table only; keys bound to MacroPlay keep that binding.
    if (t.size() == 2 && IEquals(t[1].text, "clear")) {
      if (!Once("macro clear", "macro clear")) return false;
      PutMacros(a, {});
      return true;
    }
    size_t i = 1;
    ptconfig::Key k;
    // Moves i behind the key, so the loop below starts at the first item to play.
    if (!LeadingKey(t, i, &k)) return false;
    if (k.twoKey()) return Refuse("a macro plays from a single key, not " + KeyName(k));
    std::vector<uint8_t> body;
    for (; i < t.size(); ++i) {
      // Each quoted character becomes two bytes, TypeChar and the character, so "ab" adds four
      // bytes to the body.
      if (t[i].quoted) {
        for (char c : t[i].text) {
          body.push_back(cmd::TypeChar);
          body.push_back(uint8_t(c));
        }
      } else if (auto c = ParseCommand(t[i].text)) {
        body.push_back(*c);
      } else if (auto n = Number(t[i].text); n && *n <= 255) {
        // A plain number stands for the byte itself. MacroItems writes this form for bytes that
        // have no command name.
        body.push_back(uint8_t(*n));
      } else {
        return Refuse("macro: unknown command " + t[i].text);
      }
    }
    return PutMacro(k.code, body);
  }

  // Stores one macro and makes its key play it. An existing macro is replaced in its place and a
  // new one goes to the end, so table order is kept; an empty body is stored with length 0.
  bool PutMacro(uint16_t code, const std::vector<uint8_t>& body) {
    const std::string name = KeyName({code, 0});
    if (!Once("macro " + name, "the macro of " + name)) return false;
    std::vector<Macro> macros = Macros(a);
    auto at =
        std::find_if(macros.begin(), macros.end(), [&](const Macro& m) { return m.key == code; });
    if (at != macros.end()) {
      at->body = body;
    } else {
      macros.push_back({code, body});
    }
    if (!PutMacros(a, macros))
      return Refuse("the macro table is full (" + std::to_string(sizeof a.MacroTable) + " bytes)");
    return BindMacroKey(code);
  }

  // A macro's key plays it.
  bool BindMacroKey(uint16_t code) {
    uint8_t& slot = a.OneKeyTable[code];
    if (slot == cmd::MacroPlay) return true;
    const std::string name = KeyName({code, 0});
    // A bind line for this key earlier in the same file wins over the macro and is reported as a
    // conflict. A bind line after the macro is not, and replaces MacroPlay; the order of the
    // exported groups depends on that.
    for (const auto& [w, line] : s.seen_)
      if (w == "key " + name)
        return Refuse(name + " is bound on line " + std::to_string(line) +
                      " and cannot play a macro");
    if (slot == cmd::PrefixKey) return Refuse(name + " is a prefix key and cannot play a macro");
    // Another command on the key gives way to the macro and is mentioned in the notes.
    if (slot != cmd::NoCommand) s.notes_.push_back(name + " was " + std::string(CommandName(slot)));
    slot = cmd::MacroPlay;
    return true;
  }

  // ---- Raw bytes ----

  bool Raw(const std::vector<Token>& t) {
    if (t.size() < 3) return Refuse("raw takes an offset and bytes");
    auto offset = Number(t[1].text);
    // The words behind raw and the offset, one for each byte.
    const size_t n = t.size() - 2;
    if (!offset || !InBlock(size_t(*offset), n))
      return Refuse("raw: the bytes must lie in the configuration block, the marker left alone");
    if (!Once("raw " + std::to_string(*offset), "raw " + t[1].text)) return false;
    // Bytes are written as they are read, so a bad word leaves the ones before it in place until
    // Apply restores the copy.
    for (size_t i = 0; i < n; ++i) {
      auto b = Number(t[2 + i].text);
      if (!b || *b > 255) return Refuse("raw: " + t[2 + i].text + " is no byte");
      raw[*offset + i] = uint8_t(*b);
    }
    // Bytes of the help text are a text of the user's own.
    const size_t help = offsetof(ConfigArea, HelpText);
    // True when the written range and the help field share at least one byte. The flags then keep
    // Finish from laying a generated text over them.
    if (size_t(*offset) < help + sizeof a.HelpText && size_t(*offset) + n > help) {
      s.helpGiven_ = true;
      s.helpGenerated_ = false;
    }
    return true;
  }

  bool Statement(std::string_view line) {
    std::vector<Token> t;
    if (!Tokenize(line, &t, reason)) return false;
    if (t.empty()) return true;
    const std::string& verb = t[0].text;
    // The word set is optional: "set TextColour 0x1F" and "TextColour 0x1F" do the same. verb
    // refers to the first element and must not be used after the erase; word is taken afresh.
    if (IEquals(verb, "set")) {
      t.erase(t.begin());
      if (t.empty()) return Refuse("set takes a name and a value");
    }
    const std::string& word = t[0].text;
    if (IEquals(word, "bind")) {
      if (t.size() < 3) return Refuse("bind takes a key and a command");
      ptconfig::Key k;
      // The last word is the command and everything between is the key, so "bind ^Q Z" followed by
      // a command name binds a sequence.
      if (!KeyOf(t, 1, t.size() - 1, &k)) return false;
      auto c = ParseCommand(t.back().text);
      if (!c) return Refuse("unknown command " + t.back().text);
      return Bind(k, *c);
    }
    if (IEquals(word, "unbind")) {
      if (t.size() == 2 && IEquals(t[1].text, "all")) {
        if (!Once("unbind all", "unbind all")) return false;
        // memset fills with one byte value, which suits a table of one-byte commands. Zeros in the
        // two-key table put the end mark at its start.
        std::memset(a.OneKeyTable, cmd::NoCommand, sizeof a.OneKeyTable);
        std::memset(a.TwoKeyTable, 0, sizeof a.TwoKeyTable);
        return true;
      }
      ptconfig::Key k;
      if (!KeyOf(t, 1, t.size(), &k)) return false;
      return Unbind(k);
    }
    if (IEquals(word, "macro")) return MacroLine(t);
    // Tab and Set receive the words without the leading one, while MacroLine and Raw receive all
    // of them and count from 1.
    if (IEquals(word, "tab")) return Tab({t.begin() + 1, t.end()});
    if (IEquals(word, "raw")) return Raw(t);
    if (IEquals(word, "help")) {
      // Quoted, the same word is a line of help text.
      if (t.size() == 2 && !t[1].quoted && IEquals(t[1].text, "generated")) {
        if (!Once("help", "the help text")) return false;
        // Only a flag is set. The layout waits for Finish, so bindings on later lines still appear
        // in it.
        s.helpGenerated_ = true;
        return true;
      }
      if (t.size() != 2 || !t[1].quoted) return Refuse("help takes one quoted line, or generated");
      // The lines of a file's help statements make the text.
      if (!s.helpFromFile_) {
        // Asked for the first help line only, so that further lines are accepted. A file that
        // mixes help lines with "help generated" is refused, whichever comes first.
        if (!Once("help", "the help text")) return false;
        s.helpLines_.clear();
        s.helpFromFile_ = true;
      }
      s.helpLines_.push_back(t[1].text);
      // Recodes all lines collected so far, so a text that grows too large is refused at the line
      // that overflows it.
      return SetHelp(s.helpLines_);
    }
    const Setting* st = FindSetting(word);
    if (!st) return Refuse("unknown name " + word);
    return Set(*st, {t.begin() + 1, t.end()});
  }

  bool SetHelp(const std::vector<std::string>& lines) {
    auto text = CodedHelpText(lines, reason);
    if (!text) return false;
    std::memcpy(a.HelpText, text->data(), text->size());
    // Marks the text as given, which keeps Finish from replacing it with a generated one.
    s.helpGiven_ = true;
    s.helpGenerated_ = false;
    return true;
  }
};

// Copies the area to work on and compares its help text with the one its own bindings would
// generate. This has to happen before any binding changes, since afterwards a generated text would
// look like one of the user's own.
Session::Session(ConfigArea& area) : target_(area), work_(area) {
  helpOwn_ = GeneratedHelpText(area) !=
             std::vector<uint8_t>(area.HelpText, area.HelpText + sizeof area.HelpText);
}

// Applies one statement completely or not at all. The snapshot is needed because a statement can
// fail halfway, such as a sequence that has made its prefix key before the table turns out to be
// full.
bool Session::Apply(std::string_view line, std::string* reason) {
  const ConfigArea before = work_;
  // A statement only appends to these two lists, so their old lengths are enough to restore them.
  const size_t notes = notes_.size(), seen = seen_.size();
  const std::vector<std::string> helpLines = helpLines_;
  const bool helpGiven = helpGiven_, helpGenerated = helpGenerated_, fromFile = helpFromFile_;
  Impl impl{*this, work_, reinterpret_cast<uint8_t*>(&work_), reason};
  if (impl.Statement(line)) return true;
  work_ = before;
  notes_.resize(notes);
  seen_.resize(seen);
  helpLines_ = helpLines;
  helpGiven_ = helpGiven;
  helpGenerated_ = helpGenerated;
  helpFromFile_ = fromFile;
  return false;
}

// Applies a whole text; a refused line takes the area back to its state before the first line.
// Reports the reason with the line number in front, in a form that Export reads again.
bool Session::ApplyText(std::string_view text, std::string* reason) {
  const ConfigArea before = work_;
  // Help lines of this text replace earlier ones instead of adding to them.
  helpFromFile_ = false;
  const bool helpGiven = helpGiven_, helpGenerated = helpGenerated_;
  size_t at = 0;
  // Counting from 1 for the first line switches on the check for repeated settings in Once.
  line_ = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // After a last line without a newline this is one past the size, which ends the loop.
    at = end + 1;
    ++line_;
    // Accepts files with CR LF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    // A # opens a comment only as the first visible character; elsewhere it is ordinary text, as
    // in the key name #F5.
    if (first == std::string_view::npos || line[first] == '#') continue;
    std::string why;
    // Blank and comment lines are counted but not applied, so the number in a message is the
    // line's place in the file.
    if (!Apply(line, &why)) {
      *reason = "line " + std::to_string(line_) + ": " + why;
      work_ = before;
      helpGiven_ = helpGiven;
      helpGenerated_ = helpGenerated;
      helpFromFile_ = false;
      line_ = 0;
      seen_.clear();
      return false;
    }
  }
  helpFromFile_ = false;
  line_ = 0;
  seen_.clear();
  return true;
}

// Needs no snapshot: the lines are coded completely before the first byte of the area changes.
bool Session::SetHelp(const std::vector<std::string>& lines, std::string* reason) {
  Impl impl{*this, work_, reinterpret_cast<uint8_t*>(&work_), reason};
  return impl.SetHelp(lines);
}

// Replaces the whole macro table with the entries of a macro file and binds their keys. The file
// has the table's entry format and runs to its last byte, without an end mark.
bool Session::SetMacros(const std::vector<uint8_t>& file, std::string* reason) {
  std::vector<Macro> macros;
  size_t p = 0;
  while (p < file.size()) {
    // The header must be complete before its two words are read; the body is checked below, once
    // its length is known.
    if (p + 4 > file.size()) {
      *reason = "the macro file ends inside an entry";
      return false;
    }
    const size_t length = Word(&file[p]);
    const uint16_t code = Word(&file[p + 2]);
    if (p + 4 + length > file.size()) {
      *reason = "the macro file ends inside an entry";
      return false;
    }
    // BindMacroKey uses the code as an index into the one-key table, so the limit has to be
    // checked before it is called.
    if (code >= key::kOneKeyTableSize) {
      *reason = "a macro of the file has no single key (" + Hex(code, 4) + ")";
      return false;
    }
    macros.push_back({code, std::vector<uint8_t>(file.begin() + long(p + 4),
                                                 file.begin() + long(p + 4 + length))});
    p += 4 + length;
  }
  const ConfigArea before = work_;
  // A table that does not fit has changed nothing, so no restoring is needed on this path.
  if (!PutMacros(work_, macros)) {
    *reason = "the macros do not fit the macro table (" + std::to_string(sizeof work_.MacroTable) +
              " bytes)";
    return false;
  }
  Impl impl{*this, work_, reinterpret_cast<uint8_t*>(&work_), reason};
  for (const Macro& m : macros) {
    if (!impl.BindMacroKey(m.key)) {
      // Takes back the new macro table together with the keys bound before the refused one.
      work_ = before;
      return false;
    }
  }
  return true;
}

// Stores the working copy in the caller's area, which has been left alone until here.
void Session::Finish() {
  // The text is generated on request, or when none was given and the old one matched its bindings,
  // so that changed keys show up. A help text of the user's own stays.
  if (helpGenerated_ || (!helpGiven_ && !helpOwn_)) {
    const std::vector<uint8_t> text = GeneratedHelpText(work_);
    std::memcpy(work_.HelpText, text.data(), text.size());
  }
  target_ = work_;
}

// Applies a text in one go; when it is refused, Finish is not reached and the area keeps its
// contents.
bool Import(ConfigArea& area, std::string_view text, std::string* reason) {
  Session s(area);
  if (!s.ApplyText(text, reason)) return false;
  s.Finish();
  return true;
}

// ---- Export ----

namespace {

// Lines that set the bytes [offset, offset + size) of the area.
struct Group {
  // Start of the bytes these lines must reproduce; Export compares exactly this range.
  size_t offset;
  size_t size;
  // Every line must end with a newline, because Export counts them to trace a refused line back to
  // its group.
  std::string lines;
};

// Splits the range into lines of 16 bytes, each with its own offset: 40 bytes from 0x100 give
// lines at 0x100, 0x110 and 0x120, the last with 8 bytes.
std::string RawLines(const uint8_t* raw, size_t offset, size_t size) {
  std::string out;
  for (size_t at = offset; at < offset + size; at += 16) {
    out += "raw " + Hex(unsigned(at), 3);
    for (size_t i = at; i < std::min(offset + size, at + 16); ++i) out += " " + Hex(raw[i], 2);
    out += "\n";
  }
  return out;
}

// Two lines, a comment and the value. Export keeps the comment when it has to replace the value
// with raw bytes.
std::string SettingLines(const Setting& s, const uint8_t* raw) {
  std::string out = "# " + std::string(s.what) + " (" + Range(s) + ")\n";
  return out + s.name + " " + ValueOf(s, raw) + "\n";
}

// Writes a macro body as items that MacroLine reads back. The result starts with a blank unless
// the body is empty.
std::string MacroItems(const std::vector<uint8_t>& body) {
  std::string out;
  for (size_t i = 0; i < body.size();) {
    // A TypeChar as the very last byte has no character behind it and is written by its command
    // name instead.
    if (body[i] == cmd::TypeChar && i + 1 < body.size()) {
      std::string text;
      // Neighbouring typed characters are gathered into one quoted text; MacroLine splits them
      // into the same pairs again.
      while (i + 1 < body.size() && body[i] == cmd::TypeChar) {
        text.push_back(char(body[i + 1]));
        i += 2;
      }
      out += " " + Quote(text);
      continue;
    }
    const std::string_view name = CommandName(body[i]);
    out += " " + (name.empty() || body[i] == cmd::PrefixKey ? std::to_string(body[i])
                                                            : std::string(name));
    ++i;
  }
  return out;
}

std::vector<Group> Groups(const ConfigArea& a) {
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(&a);
  std::vector<Group> groups;
  // Each setting is a group of its own, so one value without a valid form does not turn its
  // neighbours into raw bytes.
  for (const Setting& s : kSettings) groups.push_back({s.offset, s.size, SettingLines(s, raw)});

  // Clearing first makes the result independent of the entries the importing side already has.
  std::string tabs =
      "# Tab widths by file extension: extension, physical width, cursor width\ntab clear\n";
  for (const TabTableEntry& e : a.TabTable) {
    const std::string ext = TextOf(reinterpret_cast<const uint8_t*>(e.Extension), 5);
    if (ext.empty()) break;
    tabs += "tab " + Quote(ext) + " " + std::to_string(e.PhysicalTabWidth) + " " +
            std::to_string(e.CursorTabWidth) + "\n";
  }
  groups.push_back({offsetof(ConfigArea, TabTable), sizeof a.TabTable, tabs});

  std::string keys =
      "# Key bindings: key and command; PrefixKey starts a two-key sequence\nunbind all\n";
  for (uint16_t k = 0; k < key::kOneKeyTableSize; ++k) {
    const uint8_t c = a.OneKeyTable[k];
    if (c == cmd::NoCommand) continue;
    const std::string_view name = CommandName(c);
    // A number without a name becomes ?, which ParseCommand does not find. The refused line makes
    // Export write both key tables as bytes.
    keys += "bind " + KeyName({k, 0}) + " " + (name.empty() ? "?" : std::string(name)) + "\n";
  }
  for (const PrefixEntry& e : TwoKeyEntries(a))
    for (const Sequence& s : e.sequences) {
      const std::string_view name = CommandName(s.command);
      keys += "bind " + KeyName({e.prefix, s.second}) + " " +
              (name.empty() ? "?" : std::string(name)) + "\n";
    }
  // One group covers both tables, which requires TwoKeyTable to lie directly behind OneKeyTable in
  // the area.
  groups.push_back(
      {offsetof(ConfigArea, OneKeyTable), sizeof a.OneKeyTable + sizeof a.TwoKeyTable, keys});

  std::string macros =
      "# Macros: key and what it plays (commands; a quoted text types its characters)\n"
      "macro clear\n";
  for (const Macro& m : Macros(a))
    macros += "macro " + KeyName({m.key, 0}) + MacroItems(m.body) + "\n";
  groups.push_back({offsetof(ConfigArea, MacroTable), sizeof a.MacroTable, macros});

  std::string help = "# The help screen (F1)";
  // A text equal to the generated one is exported as a request, so the importing side lays it out
  // from the bindings it ends up with.
  if (GeneratedHelpText(a) == std::vector<uint8_t>(a.HelpText, a.HelpText + sizeof a.HelpText)) {
    help += ", laid out from the key bindings\nhelp generated\n";
  } else {
    help += ", one line each\n";
    for (const std::string& line : DecodeHelpText(a.HelpText, sizeof a.HelpText))
      help += "help " + Quote(line) + "\n";
  }
  groups.push_back({offsetof(ConfigArea, HelpText), sizeof a.HelpText, help});

  // In the order of the area, but the macros before the key bindings: the keys a macro line
  // binds are bound as the tables say after it.
  auto place = [](const Group& g) {
    // One less than the key tables' offset puts the macros just ahead of them. The other way
    // round, BindMacroKey would refuse a macro whose key an earlier line binds to another command.
    return g.offset == offsetof(ConfigArea, MacroTable) ? offsetof(ConfigArea, OneKeyTable) - 1
                                                        : g.offset;
  };
  std::sort(groups.begin(), groups.end(),
            [&](const Group& x, const Group& y) { return place(x) < place(y); });
  return groups;
}

// The heading must stay at two lines, since Export starts counting the groups' lines behind them.
std::string Joined(const std::vector<Group>& groups) {
  std::string out =
      "# pt configuration, as ptconfig exports it. `ptconfig import FILE` applies it; a line\n"
      "# left out keeps the executable's own value.\n";
  for (const Group& g : groups) out += g.lines;
  return out;
}

}  // namespace

// Writes the area as text and proves it by importing. Each round converts the groups that failed
// to raw lines and tries again, until the text reproduces every group.
std::string Export(const ConfigArea& area) {
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(&area);
  std::vector<Group> groups = Groups(area);
  // What the named lines cannot say exactly (a value outside its range, a table in an order
  // or with bytes of its own) goes as raw bytes.
  for (size_t round = 0; round <= groups.size(); ++round) {
    // The configuration bytes are blanked except for the marker, which no statement may write.
    // Whatever the text fails to set then shows up as a difference.
    ConfigArea scratch = area;
    uint8_t* s = reinterpret_cast<uint8_t*>(&scratch);
    std::memset(s + kConfigBlockOffset, 0, offsetof(ConfigArea, Marker) - kConfigBlockOffset);
    std::memset(s + offsetof(ConfigArea, Marker) + 4, 0,
                kConfigAreaSize - offsetof(ConfigArea, Marker) - 4);
    std::string reason;
    const std::string text = Joined(groups);
    std::vector<bool> redo(groups.size(), false);
    if (!Import(scratch, text, &reason)) {
      // The refused line's group.
      const size_t line = std::stoul(reason.substr(5));
      size_t seen = 2;  // the heading's lines
      for (size_t g = 0; g < groups.size(); ++g) {
        const size_t n = size_t(std::count(groups[g].lines.begin(), groups[g].lines.end(), '\n'));
        if (line > seen && line <= seen + n) redo[g] = true;
        seen += n;
      }
    } else {
      for (size_t g = 0; g < groups.size(); ++g)
        redo[g] = std::memcmp(s + groups[g].offset, raw + groups[g].offset, groups[g].size) != 0;
    }
    if (std::find(redo.begin(), redo.end(), true) == redo.end()) return text;
    for (size_t g = 0; g < groups.size(); ++g) {
      if (!redo[g]) continue;
      // Keeps the describing comment at the head of the group; a first line that is not a comment
      // is dropped with the rest.
      const std::string first = groups[g].lines.substr(0, groups[g].lines.find('\n') + 1);
      groups[g].lines = (first[0] == '#' ? first : "") +
                        "# (as bytes: its value has no other form)\n" +
                        RawLines(raw, groups[g].offset, groups[g].size);
    }
  }
  return Joined(groups);
}

// ---- Show ----

namespace {

// Adds a blank even when the text is already wider than the column, so neighbouring columns never
// run together.
std::string Padded(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s + " ";
}

// Converts code page 437 bytes one at a time, so that box characters in the help text appear
// properly on a UTF-8 terminal.
std::string Utf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += cp437::toUtf8(uint8_t(c));
  return out;
}

}  // namespace

// Prints the named settings and sections, or all sections when no name is given. Names are
// resolved before anything is appended, so an unknown one leaves out unchanged.
bool Show(const ConfigArea& area, const std::vector<std::string>& names, std::string* out,
          std::string* reason) {
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(&area);
  const char* kSections[] = {"colours", "options", "tabs", "keys", "macros", "help"};
  std::vector<const Setting*> settings;
  std::vector<std::string> sections;
  for (const std::string& n : names) {
    // A setting takes precedence over a section of the same name.
    if (const Setting* s = FindSetting(n)) {
      settings.push_back(s);
      continue;
    }
    bool found = false;
    for (const char* sec : kSections)
      if (IEquals(n, sec) || (IEquals(n, "colors") && std::string_view(sec) == "colours")) {
        sections.push_back(sec);
        found = true;
      }
    if (!found) {
      *reason = "unknown name " + n + " (a setting, or colours, options, tabs, keys, macros, help)";
      return false;
    }
  }
  if (names.empty()) sections.assign(std::begin(kSections), std::end(kSections));
  // The sections print in a fixed order, each once, however the names were ordered or repeated.
  auto wanted = [&](const char* sec) {
    return std::find(sections.begin(), sections.end(), sec) != sections.end();
  };
  std::string& o = *out;
  auto settingLine = [&](const Setting& s) {
    o += Padded(s.name, 22) + Padded(ValueOf(s, raw), 10) + Padded(Range(s), 12) + s.what + "\n";
  };
  for (const Setting* s : settings) settingLine(*s);
  if (wanted("colours")) {
    o += "Colours (attribute bytes: background * 16 + foreground):\n";
    for (const Setting& s : kSettings)
      if (IsColour(s)) settingLine(s);
  }
  if (wanted("options")) {
    o += "Options:\n";
    // Reserved fields are left out here but are printed when asked for by name.
    for (const Setting& s : kSettings)
      if (!IsColour(s) && !IsReserved(s)) settingLine(s);
  }
  if (wanted("tabs")) {
    o += "Tab table (extension, physical width, cursor width):\n";
    for (const TabTableEntry& e : area.TabTable) {
      const std::string ext = TextOf(reinterpret_cast<const uint8_t*>(e.Extension), 5);
      if (ext.empty()) break;
      o += "  " + Padded(ext, 6) + Padded(std::to_string(e.PhysicalTabWidth), 4) +
           std::to_string(e.CursorTabWidth) + "\n";
    }
  }
  if (wanted("keys")) {
    o += "One-key table:\n";
    for (uint16_t k = 0; k < key::kOneKeyTableSize; ++k)
      if (area.OneKeyTable[k] != cmd::NoCommand) {
        const std::string_view c = CommandName(area.OneKeyTable[k]);
        o += "  " + Padded(KeyName({k, 0}), 12) +
             (c.empty() ? "command " + std::to_string(area.OneKeyTable[k]) : std::string(c)) + "\n";
      }
    o += "Two-key table:\n";
    for (const PrefixEntry& e : TwoKeyEntries(area))
      for (const Sequence& s : e.sequences) {
        const std::string_view c = CommandName(s.command);
        o += "  " + Padded(KeyName({e.prefix, s.second}), 12) +
             (c.empty() ? "command " + std::to_string(s.command) : std::string(c)) + "\n";
      }
  }
  if (wanted("macros")) {
    o += "Macros:\n";
    for (const Macro& m : Macros(area)) {
      const std::string items = MacroItems(m.body);
      // Drops the blank that MacroItems puts before its first item; an empty body has none, and
      // substr(1) would throw on it.
      o += "  " + Padded(KeyName({m.key, 0}), 12) + (items.empty() ? "" : items.substr(1)) + "\n";
    }
  }
  if (wanted("help")) {
    o += "Help text:\n";
    for (const std::string& line : DecodeHelpText(area.HelpText, sizeof area.HelpText))
      o += Utf8(line) + "\n";
  }
  return true;
}

}  // namespace ptconfig
