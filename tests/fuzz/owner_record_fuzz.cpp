// Whether a lock's owner still runs, asked of any record a lock may hold. For any bytes: an
// answer without a fault; a record without a process id of its own is taken as running (what
// it guards is never touched); this process's own record runs.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/host/process_owner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view record(reinterpret_cast<const char*>(data), size);
  bool runs = host_process::ownerRuns(record);
  if (record.find("pid=") == std::string_view::npos) FUZZ_CHECK(runs);
  FUZZ_CHECK(host_process::ownerRuns(host_process::ownerRecord()));
  return 0;
}
