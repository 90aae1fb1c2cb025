#pragma once
// The system file table: DOS's open files, each shared by the job-file-table entries (of one
// or several programs) that point at it.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/dos/devices.h"

namespace dos {

struct OpenFile {
  int refs = 0;
  Device device = Device::kNone;
  int fd = -1;
  uint8_t mode = 0;      // the open mode byte: access in bits 0-2, sharing and inheritance kept
  uint8_t drive = 0;     // 0 = A:
  bool written = false;  // since it was opened (IOCTL device information bit 6)
  bool writeProtected = false;
  bool raw = false;      // a device in raw mode
  std::string hostPath;
  std::string dosName;   // canonical "C:\\DIR\\NAME.EXT"
  uint8_t access() const { return mode & 7; }
};

class FileTable {
 public:
  static constexpr int kSize = 100;
  // Entries 0, 1 and 2 are AUX, CON and PRN, always there.
  static constexpr uint8_t kAux = 0, kCon = 1, kPrn = 2;

  FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;
  ~FileTable();

  // A free entry (refs 0), or -1 when the table is full.
  int allocate();
  bool inUse(uint8_t i) const { return i < kSize && entries_[i].refs > 0; }
  OpenFile& at(uint8_t i) { return entries_[i]; }
  const OpenFile& at(uint8_t i) const { return entries_[i]; }
  void addRef(uint8_t i);
  // Drops one reference; the last one closes the host file. True when the entry was in use.
  bool release(uint8_t i);

 private:
  std::array<OpenFile, kSize> entries_;
};

}  // namespace dos
