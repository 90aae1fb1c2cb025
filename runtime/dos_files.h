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

// The canonical name of a file (up to 128 bytes at out): drive, root and every directory, with
// what DOS sees through (SUBST, JOIN, a host's symbolic links) resolved.
uint16_t DosTrueName(const Program& p, FarPtr name, FarPtr out);

uint16_t DosCreate(const Program& p, FarPtr name, uint16_t attributes, uint16_t* handle);
// A new file of a name DOS makes up in the directory at path (ending in "\"), which must have
// room for 13 more bytes: the name is appended there.
uint16_t DosCreateUnique(const Program& p, FarPtr path, uint16_t attributes, uint16_t* handle);
// Only where no file of that name exists (error 80 otherwise).
uint16_t DosCreateNew(const Program& p, FarPtr name, uint16_t attributes, uint16_t* handle);
uint16_t DosOpen(const Program& p, FarPtr name, uint8_t mode, uint16_t* handle);
uint16_t DosClose(const Program& p, uint16_t handle);
uint16_t DosDelete(const Program& p, FarPtr name);
// Within one drive; the new name must not exist.
uint16_t DosRename(const Program& p, FarPtr from, FarPtr to);
// The file position to the end of the file; with position, where that is.
uint16_t DosSeekEnd(const Program& p, uint16_t handle, uint32_t* position = nullptr);
// The file position to an offset from the start.
uint16_t DosSeek(const Program& p, uint16_t handle, uint32_t position);
// Commit: what DOS holds of the handle's file goes out (on the printer, the job ends).
uint16_t DosCommit(const Program& p, uint16_t handle);

// The host file services of a hosted DOS (AH = 7Fh; elsewhere error 1). The state of a file:
// whether it changed since DOS last had it, whether a save must write it in place, and the
// name of its backup (128 bytes at backup, empty when it can have none).
inline constexpr uint16_t kHostChanged = 0x01;
inline constexpr uint16_t kHostInPlace = 0x02;
uint16_t DosHostFileState(const Program& p, FarPtr name, FarPtr backup, uint16_t* flags);
// A copy of the file under the backup's name, with the file's owner and permissions, safely
// on disk before it replaces an older backup.
uint16_t DosHostBackupCopy(const Program& p, FarPtr name, FarPtr backup);
// The owner record of this process (kOwnerRecordBytes at record, NUL-terminated), kept in a
// session's files; and whether the process such a record names still runs (*runs; on
// another DOS the call fails, and nothing is known of any owner).
inline constexpr uint16_t kOwnerRecordBytes = 128;
uint16_t DosHostOwnerRecord(const Program& p, FarPtr record);
uint16_t DosHostOwnerRuns(const Program& p, FarPtr record, bool* runs);
// Files the host asks the program to open (a hosted DOS only): the next request's list of
// names (kOpenListBytes at list, NUL-terminated) and its number in *request, 0 when none
// waits; what came of it (loaded or not, a message, the numbers of its files); and a file
// the program let go.
inline constexpr uint16_t kOpenListBytes = 512;
inline constexpr uint16_t kOpenMessageBytes = 128;
uint16_t DosHostTakeOpenRequest(const Program& p, FarPtr list, uint16_t* request);
uint16_t DosHostOpenRequestTaken(const Program& p, uint16_t request, bool loaded, FarPtr message,
                                 FarPtr files, uint16_t fileCount);
uint16_t DosHostFileLetGo(const Program& p, uint16_t file);
// The path of the host file a DOS name stands for, NUL-terminated in size bytes at path;
// fails on another DOS, and for a name on no drive of host directories.
uint16_t DosHostPath(const Program& p, FarPtr name, FarPtr path, uint16_t size);

// Open modes and attribute bits.
inline constexpr uint8_t kOpenRead = 0;
inline constexpr uint8_t kOpenWrite = 1;
inline constexpr uint16_t kAttrReadOnly = 0x01;
inline constexpr uint16_t kAttrDirectory = 0x10;
// Where find puts a match's attribute and its zero-terminated name in the DTA.
inline constexpr uint16_t kDtaAttribute = 0x15;
inline constexpr uint16_t kDtaName = 0x1E;

}  // namespace rt
