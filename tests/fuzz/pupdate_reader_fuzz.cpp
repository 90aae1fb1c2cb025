// pupdate reading an editor executable. The first byte says which file the rest is: the
// source (the destination is then a well-formed executable) or the destination (the source
// is). Whatever the bytes, pupdate ends with 0 or 2; after an error the destination is as it
// was, and after a transfer only bytes of the configuration area its first marker shows have
// changed, the file's length kept.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "../pupdate/executables.h"
#include "fuzz_check.h"
#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/host/headless_host.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "pupdate/pupdate.h"
#include "scratch_dir.h"

using namespace pupdate_test;

namespace {

constexpr size_t kAreaStart = 4000;

// The area's bytes in a destination that pupdate may change: from the first marker in the
// part it reads, kMaxAreaBytes of them. Empty when there is no marker.
std::pair<size_t, size_t> WritableArea(const Bytes& file) {
  size_t n = std::min(file.size(), size_t(pupdate::kFileBufferBytes));
  const uint8_t* end = file.data() + n;
  const uint8_t* at = std::search(file.data(), end, std::begin(kMarker), std::end(kMarker));
  if (at == end || size_t(at - file.data()) < kMarkerOffset) return {0, 0};
  size_t start = size_t(at - file.data()) - kMarkerOffset;
  return {start, start + pupdate::kMaxAreaBytes};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool fuzzedDestination = data[0] & 1;
  Bytes fuzzed(data + 1, data + size);
  Bytes source = fuzzedDestination ? makeExecutable(kV21, 1, kAreaStart).bytes : fuzzed;
  Bytes destination = fuzzedDestination ? fuzzed : makeExecutable(kTsr, 2, kAreaStart).bytes;
  std::pair<size_t, size_t> area(kAreaStart, kAreaStart + pupdate::kMaxAreaBytes);
  if (fuzzedDestination) area = WritableArea(destination);

  const std::string& dir = fuzz::ScratchDir();
  writeFile(dir + "/old.exe", source);
  writeFile(dir + "/new.exe", destination);
  HeadlessHost host;
  Pc pc(host);
  PcSettings settings;
  settings.dos.drives.roots = {{'C', dir}};
  settings.dos.printer.clear();
  bootPc(pc, settings);
  pupdate::registerPupdate(*pc.dos(), "");
  int code = runProgram(pc, "Z:\\PUPDATE.EXE", "C:\\OLD.EXE C:\\NEW.EXE");

  Bytes after = readFile(dir + "/new.exe");
  FUZZ_CHECK(code == 0 || code == 2);
  FUZZ_CHECK(after.size() == destination.size());
  if (code != 0) FUZZ_CHECK(after == destination);
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] != destination[i]) FUZZ_CHECK(i >= area.first && i < area.second);
  }
  return 0;
}
