#include "runtime/dos_files.h"

#include "runtime/dos_call.h"

namespace rt {

namespace {

// A request with DS:DX on a name.
uint16_t NameRequest(const Program& p, Regs& r, uint16_t ax, FarPtr name) {
  r.ax = ax;
  r.ds = name.seg;
  r.dx = name.off;
  return DosCall(p, r);
}

// Create and open: the handle in AX.
uint16_t HandleRequest(const Program& p, uint16_t ax, uint16_t cx, FarPtr name, uint16_t* handle) {
  Regs r;
  r.cx = cx;
  uint16_t error = NameRequest(p, r, ax, name);
  if (error == 0) *handle = r.ax;
  return error;
}

}  // namespace

uint8_t DosCurrentDrive(const Program& p) {
  Regs r;
  r.ax = 0x1900;
  DosCall(p, r);
  return r.al();
}

void DosSelectDrive(const Program& p, uint8_t drive) {
  Regs r;
  r.ax = 0x0E00;
  r.dx = drive;
  DosCall(p, r);
}

uint16_t DosCurrentDirectory(const Program& p, uint8_t drive, FarPtr out) {
  Regs r;
  r.ax = 0x4700;
  r.dx = drive;
  r.ds = out.seg;
  r.si = out.off;
  return DosCall(p, r);
}

uint16_t DosChangeDirectory(const Program& p, FarPtr path) {
  Regs r;
  return NameRequest(p, r, 0x3B00, path);
}

uint16_t DosGetAttributes(const Program& p, FarPtr name, uint16_t* attributes) {
  Regs r;
  uint16_t error = NameRequest(p, r, 0x4300, name);
  if (error == 0) *attributes = r.cx;
  return error;
}

uint16_t DosFindFirst(const Program& p, FarPtr pattern, uint16_t attributes) {
  Regs r;
  r.cx = attributes;
  return NameRequest(p, r, 0x4E00, pattern);
}

uint16_t DosFindNext(const Program& p) {
  Regs r;
  r.ax = 0x4F00;
  return DosCall(p, r);
}

uint16_t DosTrueName(const Program& p, FarPtr name, FarPtr out) {
  Regs r;
  r.ax = 0x6000;
  r.ds = name.seg;
  r.si = name.off;
  r.es = out.seg;
  r.di = out.off;
  return DosCall(p, r);
}

uint16_t DosCreateUnique(const Program& p, FarPtr path, uint16_t attributes, uint16_t* handle) {
  return HandleRequest(p, 0x5A00, attributes, path, handle);
}

uint16_t DosCreate(const Program& p, FarPtr name, uint16_t attributes, uint16_t* handle) {
  return HandleRequest(p, 0x3C00, attributes, name, handle);
}

uint16_t DosCreateNew(const Program& p, FarPtr name, uint16_t attributes, uint16_t* handle) {
  return HandleRequest(p, 0x5B00, attributes, name, handle);
}

uint16_t DosOpen(const Program& p, FarPtr name, uint8_t mode, uint16_t* handle) {
  return HandleRequest(p, uint16_t(0x3D00 | mode), 0, name, handle);
}

uint16_t DosClose(const Program& p, uint16_t handle) {
  Regs r;
  r.ax = 0x3E00;
  r.bx = handle;
  return DosCall(p, r);
}

uint16_t DosDelete(const Program& p, FarPtr name) {
  Regs r;
  return NameRequest(p, r, 0x4100, name);
}

uint16_t DosRename(const Program& p, FarPtr from, FarPtr to) {
  Regs r;
  r.es = to.seg;
  r.di = to.off;
  return NameRequest(p, r, 0x5600, from);
}

uint16_t DosSeekEnd(const Program& p, uint16_t handle, uint32_t* position) {
  Regs r;
  r.ax = 0x4202;
  r.bx = handle;
  uint16_t error = DosCall(p, r);
  if (error == 0 && position) *position = uint32_t(r.dx) << 16 | r.ax;
  return error;
}

uint16_t DosSeek(const Program& p, uint16_t handle, uint32_t position) {
  Regs r;
  r.ax = 0x4200;
  r.bx = handle;
  r.cx = uint16_t(position >> 16);
  r.dx = uint16_t(position);
  return DosCall(p, r);
}

uint16_t DosHostFileState(const Program& p, FarPtr name, FarPtr backup, uint16_t* flags) {
  Regs r;
  r.es = backup.seg;
  r.di = backup.off;
  uint16_t error = NameRequest(p, r, 0x7F00, name);
  if (error == 0) *flags = r.ax;
  return error;
}

uint16_t DosHostBackupCopy(const Program& p, FarPtr name, FarPtr backup) {
  Regs r;
  r.es = backup.seg;
  r.di = backup.off;
  return NameRequest(p, r, 0x7F01, name);
}

uint16_t DosCommit(const Program& p, uint16_t handle) {
  Regs r;
  r.ax = 0x6800;
  r.bx = handle;
  return DosCall(p, r);
}

}  // namespace rt
