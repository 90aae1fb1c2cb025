#pragma once
// The configuration area as text: key names as the help screen writes them, command names,
// the settings by name, and the statements of a configuration file ("EnhancedKeyboard 1",
// "bind ^QZ GotoLine", "macro @T \"abc\"", ...), which ptconfig applies and exports.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/base/config_area.h"

namespace ptconfig {

// ---- Keys ----

// A key as the tables hold it: a one-key code (000h..12Fh), or a prefix key and a second key
// (the control code of a letter, 100h..11Eh).
struct Key {
  uint16_t code = 0;
  uint16_t second = 0;  // 0 for a single key
  bool twoKey() const { return second != 0; }
  bool operator==(const Key&) const = default;
};

// "^J", "@E", "#F1", "F12", "grey +", "^PrtSc", "^QZ"; a code without a name as "0x0C5".
std::string KeyName(Key key);
// Those names, without regard to case; also "Ctrl-", "Alt-", "Shift-" for ^, @, #, and a blank
// between a two-key sequence's keys ("^Q Z").
std::optional<Key> ParseKey(std::string_view name);

// ---- Commands ----

// The command's name (the alias numbers by their own names, ResizeWindowAlt), "PrefixKey" for
// 127; empty for a number that is no command.
std::string_view CommandName(uint8_t number);
std::optional<uint8_t> ParseCommand(std::string_view name);

// ---- The help text ----

// The help screen laid out with the keys the area's tables give its commands, coded as the
// help text field holds it.
std::vector<uint8_t> GeneratedHelpText(const ConfigArea& area);
// The coded text of these lines; empty lines become one blank (an empty line would end the
// text). Empty when it does not fit, or a line is longer than the help screen's line buffer.
std::optional<std::vector<uint8_t>> CodedHelpText(const std::vector<std::string>& lines,
                                                  std::string* reason);

// ---- Statements ----

// Applies statements to an area: all of them or, on the first refusal, none.
class Session {
 public:
  explicit Session(ConfigArea& area);
  // One statement; false with the reason when it is refused.
  bool Apply(std::string_view line, std::string* reason);
  // A whole configuration file: false with "line N: reason" at the first refusal.
  bool ApplyText(std::string_view text, std::string* reason);
  // The help text from lines (as `ptconfig help FILE` gives them), or generated again.
  bool SetHelp(const std::vector<std::string>& lines, std::string* reason);
  void GenerateHelp() { helpGenerated_ = true; }
  // The macro table from a macro file's bytes (entries back to back); their keys play them.
  bool SetMacros(const std::vector<uint8_t>& file, std::string* reason);
  // Ends the session: regenerates the help text from the bindings unless the user has given
  // their own, and writes the result into the area.
  void Finish();
  // What the statements replaced, one note a line ("@E was EditFile").
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  struct Impl;
  ConfigArea& target_;
  ConfigArea work_;
  bool helpOwn_;
  bool helpGiven_ = false;
  bool helpGenerated_ = false;
  bool helpFromFile_ = false;  // a file's help lines have begun a text
  std::vector<std::string> helpLines_;
  int line_ = 0;
  std::vector<std::pair<std::string, int>> seen_;  // what a file has set, and on which line
  std::vector<std::string> notes_;
  friend struct Impl;
};

// Applies a configuration file onto the area (unchanged when refused).
bool Import(ConfigArea& area, std::string_view text, std::string* reason);

// The whole configuration block as a configuration file, one setting a line with a comment
// saying what it is; importing it into any area gives this area's block byte for byte.
std::string Export(const ConfigArea& area);

// The settings, colours, key tables, macros, tab table and help text as a user reads them;
// names select settings or the sections "colours", "options", "keys", "macros", "tabs", "help".
// False with the reason for a name that is neither.
bool Show(const ConfigArea& area, const std::vector<std::string>& names, std::string* out,
          std::string* reason);

}  // namespace ptconfig
