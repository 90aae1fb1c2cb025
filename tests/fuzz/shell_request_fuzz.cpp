// What the command processor takes from its program: the command of its tail and the PS1 made
// from DOS's PROMPT. For any bytes: the command is the tail's end, behind the switch; the
// prompt holds no character that would make a shell expand or run anything but the one
// expansion the translation puts there itself (${PWD}).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "host/command_processor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string command = ed::ShellCommandOfTail(text);
  FUZZ_CHECK(command.size() <= size);
  FUZZ_CHECK(command.empty() || text.substr(size - command.size()) == command);
  std::string prompt = ed::ShellPromptOf(text, 'C');
  std::string rest;
  for (size_t at = 0; at < prompt.size();) {
    if (prompt.compare(at, 6, "${PWD}") == 0) {
      at += 6;
      continue;
    }
    rest.push_back(prompt[at++]);
  }
  for (char c : rest) {
    FUZZ_CHECK(c != '$' && c != '`' && c != '\\');
    FUZZ_CHECK(static_cast<unsigned char>(c) >= ' ' || c == '\n');
  }
  return 0;
}
