#pragma once
// PUPDATE.EXE: carries the configuration area of one editor executable into another.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos/dos.h"
#include "runtime/program.h"

namespace pupdate {

inline constexpr uint16_t kFileBufferBytes = 65520;
inline constexpr uint16_t kMarkerOffset = 3014;  // marker's place in the area
inline constexpr uint16_t kWindowBefore = 86;    // version window: 86 bytes before the area and its first byte
inline constexpr uint16_t kWindowBytes = 87;
inline constexpr uint16_t kMaxAreaBytes = 3079;
inline constexpr uint16_t kMinMarkerPosition = kMarkerOffset + kWindowBefore;
inline constexpr int kVersions = 5;

// Transfer results, as reported.
enum Status : uint16_t {
  kOk = 0,
  kOpenError = 1,
  kReadError = 2,
  kNoPatchArea = 3,
  kWriteError = 4,
  kNotPelma = 5,
  kOlderDestination = 6,
};

// One line of the version table: a signature as a pair table.
struct Signature {
  uint8_t pairs[38];
  uint8_t count;
  uint8_t extraBytes;
  uint8_t versionCode;
  uint8_t reserved;
};

struct PupdateData {
  rt::RuntimeData rt;
  // Initialised.
  Signature versions[kVersions];
  uint8_t marker[4];
  // Zero-filled.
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
