// The request a caller sends the resident pt (`pt --open`, `pt --wait`), as its socket gives
// the bytes, and the answer the caller reads back. For any bytes: no fault; a request taken
// keeps every bound (1 to kMaxOpenNames names, none empty, too long or holding NUL; an
// absolute directory) and is the only framing of itself (encoded again it is the input);
// its names, mapped for the editor, are one DOS word each on the one drive there is, or are
// refused. An answer taken is likewise the input encoded again.
#include <cstdint>
#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "scratch_dir.h"
#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/host/command_line.h"
#include "platform/host/headless_host.h"
#include "platform/host/open_request.h"
#include "platform/pc.h"
#include "platform/settings.h"

namespace {

Pc& Machine() {
  static HeadlessHost host;
  static Pc pc(host);
  static bool booted = [] {
    PcSettings settings;
    settings.dos.drives.roots = {{'C', fuzz::ScratchDir()}};
    bootPc(pc, settings);
    return true;
  }();
  (void)booted;
  return pc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  OpenRequest request;
  std::string error;
  if (parseOpenRequest(bytes, request, error)) {
    FUZZ_CHECK(!request.names.empty() && request.names.size() <= kMaxOpenNames);
    FUZZ_CHECK(!request.directory.empty() && request.directory[0] == '/');
    for (const std::string& name : request.names) {
      FUZZ_CHECK(!name.empty() && name.size() <= kMaxOpenNameBytes);
      FUZZ_CHECK(name.find('\0') == std::string::npos);
    }
    std::string again;
    FUZZ_CHECK(encodeOpenRequest(request, again, error));
    FUZZ_CHECK(again == bytes);
    // Short names only: the mapping looks each component up on the host.
    bool small = request.directory.size() < 200;
    for (const std::string& name : request.names) small &= name.size() < 200;
    std::string list;
    if (small && dosNamesFrom(Machine().dos()->files(), request.directory, request.names, list, error)) {
      // The editor splits the list at blanks and tabs only: any other byte, a control
      // among them, stays inside its word.
      FUZZ_CHECK(list.find('\t') == std::string::npos);
      size_t count = 0;
      for (size_t at = 0; at <= list.size(); ++count) {
        size_t end = std::min(list.find(' ', at), list.size());
        FUZZ_CHECK(list.compare(at, 3, "C:\\") == 0);
        at = end + 1;
      }
      FUZZ_CHECK(count == request.names.size());
    }
  } else {
    FUZZ_CHECK(!error.empty() && request.names.empty());
  }
  OpenAnswer answer;
  if (parseOpenAnswer(bytes, answer)) {
    FUZZ_CHECK(answer.message.size() <= kMaxAnswerMessage);
    FUZZ_CHECK(encodeOpenAnswer(answer) == bytes);
  }
  return 0;
}
