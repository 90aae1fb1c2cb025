// The printer setting (PT_PRN) as the settings and the printer read it. For any value: a
// "|command" target's words are non-empty, hold no blank or tab, and joined by single blanks
// give back the text behind the "|" with its runs of blanks and tabs made one blank and the
// ends trimmed; the setting is refused exactly when a "|" names no command, and an accepted
// value is kept as it was given.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/dos/devices.h"
#include "platform/settings.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The text behind the "|" as the words should give it back.
std::string Collapsed(const std::string& body) {
  std::string out;
  bool gap = false;
  for (char c : body) {
    if (Blank(c)) {
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string value(reinterpret_cast<const char*>(data), size);
  value = value.substr(0, value.find('\0'));  // an environment value ends at its NUL
  std::vector<std::string> words = dos::printerCommandWords(value);
  bool command = !value.empty() && value[0] == '|';
  if (!command) FUZZ_CHECK(words.empty());
  std::string joined;
  for (const std::string& w : words) {
    FUZZ_CHECK(!w.empty());
    for (char c : w) FUZZ_CHECK(!Blank(c));
    joined += (joined.empty() ? "" : " ") + w;
  }
  if (command) FUZZ_CHECK(joined == Collapsed(value.substr(1)));

  PcSettings s;
  std::string error;
  bool accepted = loadSettings(s, error, [&](const char* name) -> const char* {
    return std::string(name) == "PT_PRN" ? value.c_str() : nullptr;
  });
  FUZZ_CHECK(accepted == !(command && words.empty()));
  if (accepted) FUZZ_CHECK(s.dos.printer == value);
  if (!accepted) FUZZ_CHECK(error.rfind("PT_PRN: ", 0) == 0);
  return 0;
}
