#pragma once
// DOS requests on drives, directories and files, each through DosCall. Names are far,
// zero-terminated; a result of 0 means success, anything else is the DOS error code.
#include <cstdint>

#include "runtime/program.h"

namespace rt {

uint8_t DosCurrentDrive(const Program& p);  // 0 = A:
void DosSelectDrive(const Program& p, uint8_t drive);  // 0 = A:
// The current directory of a drive (0 the current one, 1 = A:) into 64 bytes at out, without
// the drive and the leading backslash.
uint16_t DosCurrentDirectory(const Program& p, uint8_t drive, FarPtr out);
uint16_t DosChangeDirectory(const Program& p, FarPtr path);
// The attribute word of a file or directory.
uint16_t DosGetAttributes(const Program& p, FarPtr name, uint16_t* attributes);

// Find first and next: the match goes into the current DTA.
uint16_t DosFindFirst(const Program& p, FarPtr pattern, uint16_t attributes);
uint16_t DosFindNext(const Program& p);

uint16_t DosCreate(const Program& p, FarPtr name, uint16_t attributes, uint16_t* handle);
// Only where no file of that name exists (error 80 otherwise).
uint16_t DosCreateNew(const Program& p, FarPtr name, uint16_t attributes, uint16_t* handle);
uint16_t DosOpen(const Program& p, FarPtr name, uint8_t mode, uint16_t* handle);
uint16_t DosClose(const Program& p, uint16_t handle);
uint16_t DosDelete(const Program& p, FarPtr name);
// Within one drive; the new name must not exist.
uint16_t DosRename(const Program& p, FarPtr from, FarPtr to);
// The file position to the end of the file.
uint16_t DosSeekEnd(const Program& p, uint16_t handle);
// Commit: what DOS holds of the handle's file goes out (on the printer, the job ends).
uint16_t DosCommit(const Program& p, uint16_t handle);

// Open modes and attribute bits.
inline constexpr uint8_t kOpenRead = 0;
inline constexpr uint8_t kOpenWrite = 1;
inline constexpr uint16_t kAttrReadOnly = 0x01;
inline constexpr uint16_t kAttrDirectory = 0x10;
// Where find puts a match's attribute and its zero-terminated name in the DTA.
inline constexpr uint16_t kDtaAttribute = 0x15;
inline constexpr uint16_t kDtaName = 0x1E;

}  // namespace rt
