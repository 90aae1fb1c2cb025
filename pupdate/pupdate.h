#pragma once
// PUPDATE.EXE: carries the configuration area of one editor executable into another.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos/dos.h"
#include "pupdate/patch_area.h"
#include "runtime/program.h"

namespace pupdate {

inline constexpr uint16_t kFileBufferBytes = uint16_t(patch::kSearchedBytes);
inline constexpr uint16_t kMaxAreaBytes = uint16_t(patch::kMaxAreaBytes);

// Transfer results, as reported.
using Status = patch::Status;

struct PupdateData {
  rt::RuntimeData rt;
  FarPtr fileBuffer;
  FarPtr sourceName;
  FarPtr destName;
  Le16 bytesRead;
  Le16 areaStart;
  Le16 areaLength;
  Le16 versionCode;
  char tail[128];
  uint8_t sourceInput[68];  // DOS buffered input: size, count, 64 characters and the CR
  uint8_t destInput[68];
  uint8_t work[kMaxAreaBytes];
  uint8_t reserved;
};

rt::ProgramDescriptor pupdateDescriptor(const std::string& hostFile);
// Puts PUPDATE.EXE on drive Z:; its file reads as hostFile's bytes.
void registerPupdate(dos::Dos& dos, const std::string& hostFile);

// The steps of the program, over its data segment.
int pupdateMain(rt::Program& p);
// Locates the patch area of the named file in the file buffer: status, and in the data the
// bytes read, area start and length, version code (0 when no signature matched).
Status findPatchArea(rt::Program& p, FarPtr name);
// Source to destination; the exit code.
int transfer(rt::Program& p);
// Older areas keep their strings with a length byte in front: those become NUL-terminated.
void convertFields(Memory& m, FarPtr area);

}  // namespace pupdate
