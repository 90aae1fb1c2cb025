// Importing a configuration file, as `ptconfig import` does, into the delivered area. Whatever
// the text: a refusal leaves the area as it was and names a line of the text; an import leaves
// the signature and the marker alone, and the area it gives exports to a text that imports into
// the delivered area as the same bytes. Showing it never fails.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/base/config_area.h"
#include "fuzz_check.h"
#include "ptconfig/config_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ConfigArea delivered;
  std::memcpy(&delivered, DeliveredConfigArea(), sizeof delivered);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  ConfigArea a = delivered;
  std::string reason;
  if (!ptconfig::Import(a, text, &reason)) {
    FUZZ_CHECK(std::memcmp(&a, &delivered, sizeof a) == 0);
    FUZZ_CHECK(reason.rfind("line ", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(std::memcmp(a.Signature, delivered.Signature, kConfigBlockOffset) == 0);
  FUZZ_CHECK(std::memcmp(a.Marker, delivered.Marker, sizeof a.Marker) == 0);

  ConfigArea again = delivered;
  FUZZ_CHECK(ptconfig::Import(again, ptconfig::Export(a), &reason));
  FUZZ_CHECK(std::memcmp(&again, &a, sizeof a) == 0);

  std::string shown;
  FUZZ_CHECK(ptconfig::Show(a, {}, &shown, &reason));
  return 0;
}
