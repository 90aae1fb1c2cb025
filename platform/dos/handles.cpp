/*
 * Keeps the fixed table of open files with a reference count for each. An entry from allocate()
 * stays free until addRef(), so a second allocate() before that returns the same one. The last
 * release() closes the host file.
 */
#include "platform/dos/handles.h"

#include <unistd.h>

namespace dos {

FileTable::FileTable() {
  entries_[kAux].device = Device::kAux;
  entries_[kCon].device = Device::kCon;
  entries_[kPrn].device = Device::kPrn;
  for (uint8_t i : {kAux, kCon, kPrn}) {
    entries_[i].mode = 2;
    entries_[i].dosName = i == kAux ? "AUX" : i == kCon ? "CON" : "PRN";
  }
}

FileTable::~FileTable() {
  for (OpenFile& f : entries_) {
    if (f.fd >= 0) close(f.fd);
  }
}

int FileTable::allocate() {
  // Starting after PRN keeps the device entries from being reused, even with no references.
  for (int i = kPrn + 1; i < kSize; ++i) {
    if (entries_[i].refs == 0) {
      entries_[i] = OpenFile{};
      return i;
    }
  }
  return -1;
}

void FileTable::addRef(uint8_t i) {
  if (i < kSize) ++entries_[i].refs;
}

bool FileTable::release(uint8_t i) {
  if (!inUse(i)) return false;
  OpenFile& f = entries_[i];
  if (--f.refs == 0 && f.fd >= 0) {
    close(f.fd);
    f.fd = -1;
  }
  return true;
}

}  // namespace dos
