/*
 * Maps each drive, directory and file request to one DosCall, so critical errors arrive as error
 * codes like the rest. NameRequest serves the calls that take a name in DS:DX, and HandleRequest
 * adds the handle that create and open return. Results go out through pointers, which are mostly
 * written on success only, so a caller must look at the returned code before using them.
 */
#include "runtime/dos_files.h"

#include "runtime/dos_call.h"

namespace rt {

namespace {

// A request with DS:DX on a name; in gives the other registers.
Regs NameRequest(const Program& p, uint16_t ax, FarPtr name, Regs in = {}) {
  // AX, DS and DX are overwritten here, so a caller's values for them in the argument would be
  // lost.
  in.ax = ax;
  in.ds = name.seg;
  in.dx = name.off;
  return DosCall(p, in);
}

// Create and open: the handle in AX.
uint16_t HandleRequest(const Program& p, uint16_t ax, uint16_t cx, FarPtr name, uint16_t* handle) {
  Regs out = NameRequest(p, ax, name, {.cx = cx});
  uint16_t error = ErrorOf(out);
  if (error == 0) *handle = out.ax;
  return error;
}

}  // namespace

uint8_t DosCurrentDrive(const Program& p) { return DosCall(p, {.ax = 0x1900}).al(); }

void DosSelectDrive(const Program& p, uint8_t drive) { DosCall(p, {.ax = 0x0E00, .dx = drive}); }

// The buffer goes in DS:SI, not DS:DX, so this bypasses NameRequest.
uint16_t DosCurrentDirectory(const Program& p, uint8_t drive, FarPtr out) {
  return ErrorOf(DosCall(p, {.ax = 0x4700, .dx = drive, .si = out.off, .ds = out.seg}));
}

uint16_t DosChangeDirectory(const Program& p, FarPtr path) {
  return ErrorOf(NameRequest(p, 0x3B00, path));
}

uint16_t DosGetAttributes(const Program& p, FarPtr name, uint16_t* attributes) {
  Regs out = NameRequest(p, 0x4300, name);
  uint16_t error = ErrorOf(out);
  if (error == 0) *attributes = out.cx;
  return error;
}

// The match lands in whatever DTA is current, so the caller sets its own first, for instance with
// UseOwnDta.
uint16_t DosFindFirst(const Program& p, FarPtr pattern, uint16_t attributes) {
  return ErrorOf(NameRequest(p, 0x4E00, pattern, {.cx = attributes}));
}

// Takes no name: DOS continues from the search state in the DTA, which must still be the one
// DosFindFirst filled, unchanged.
uint16_t DosFindNext(const Program& p) { return ErrorOf(DosCall(p, {.ax = 0x4F00})); }

uint16_t DosTrueName(const Program& p, FarPtr name, FarPtr out) {
  return ErrorOf(DosCall(p, {.ax = 0x6000, .si = name.off, .di = out.off, .ds = name.seg,
                             .es = out.seg}));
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
  // The mode becomes AL: kOpenWrite gives AX = 3D01h.
  return HandleRequest(p, HighLow(0x3D, mode), 0, name, handle);
}

uint16_t DosClose(const Program& p, uint16_t handle) {
  return ErrorOf(DosCall(p, {.ax = 0x3E00, .bx = handle}));
}

uint16_t DosDelete(const Program& p, FarPtr name) { return ErrorOf(NameRequest(p, 0x4100, name)); }

uint16_t DosRename(const Program& p, FarPtr from, FarPtr to) {
  // The old name is in DS:DX and the new one in ES:DI.
  return ErrorOf(NameRequest(p, 0x5600, from, {.di = to.off, .es = to.seg}));
}

uint16_t DosSeekEnd(const Program& p, uint16_t handle, uint32_t* position) {
  Regs out = DosCall(p, {.ax = 0x4202, .bx = handle});
  uint16_t error = ErrorOf(out);
  // The position comes back in DX:AX: DX = 1 and AX = 0200h make 10200h.
  if (error == 0 && position) *position = uint32_t(out.dx) << 16 | out.ax;
  return error;
}

uint16_t DosSeek(const Program& p, uint16_t handle, uint32_t position) {
  // The offset is split over CX:DX: 12345h goes as CX = 1 and DX = 2345h.
  return ErrorOf(DosCall(p, {.ax = 0x4200, .bx = handle, .cx = uint16_t(position >> 16),
                             .dx = uint16_t(position)}));
}

uint16_t DosHostFileState(const Program& p, FarPtr name, FarPtr backup, uint16_t* flags) {
  Regs out = NameRequest(p, 0x7F00, name, {.di = backup.off, .es = backup.seg});
  uint16_t error = ErrorOf(out);
  if (error == 0) *flags = out.ax;
  return error;
}

uint16_t DosHostBackupCopy(const Program& p, FarPtr name, FarPtr backup) {
  return ErrorOf(NameRequest(p, 0x7F01, name, {.di = backup.off, .es = backup.seg}));
}

// The record is filled by the call and goes in ES:DI; DosHostOwnerRuns passes it back as input in
// DS:DX.
uint16_t DosHostOwnerRecord(const Program& p, FarPtr record) {
  return ErrorOf(DosCall(p, {.ax = 0x7F02, .di = record.off, .es = record.seg}));
}

uint16_t DosHostOwnerRuns(const Program& p, FarPtr record, bool* runs) {
  Regs out = NameRequest(p, 0x7F03, record);
  uint16_t error = ErrorOf(out);
  if (error == 0) *runs = out.ax != 0;
  return error;
}

// Unlike the other results here, *request is written on an error too, as 0, so a failed call looks
// the same as no request waiting.
uint16_t DosHostTakeOpenRequest(const Program& p, FarPtr list, uint16_t* request) {
  Regs out = DosCall(p, {.ax = 0x7F05, .di = list.off, .es = list.seg});
  uint16_t error = ErrorOf(out);
  *request = error == 0 ? out.ax : 0;
  return error;
}

uint16_t DosHostOpenRequestTaken(const Program& p, uint16_t request, bool loaded, FarPtr message,
                                 FarPtr files, uint16_t fileCount) {
  // CX is 0 for loaded and 1 for not loaded, the reverse of the bool. SI carries the number of
  // files, not an address.
  return ErrorOf(NameRequest(p, 0x7F06, message,
                             {.bx = request, .cx = uint16_t(loaded ? 0 : 1), .si = fileCount,
                              .di = files.off, .es = files.seg}));
}

uint16_t DosHostFileLetGo(const Program& p, uint16_t file) {
  return ErrorOf(DosCall(p, {.ax = 0x7F07, .bx = file}));
}

// CX tells the host service how much room there is at path.
uint16_t DosHostPath(const Program& p, FarPtr name, FarPtr path, uint16_t size) {
  return ErrorOf(NameRequest(p, 0x7F08, name, {.cx = size, .di = path.off, .es = path.seg}));
}

uint16_t DosCommit(const Program& p, uint16_t handle) {
  return ErrorOf(DosCall(p, {.ax = 0x6800, .bx = handle}));
}

}  // namespace rt
