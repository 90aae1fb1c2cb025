/*
 * Carries the configuration area of one editor executable into another, doing its console and file
 * work through INT 21h on emulated memory. pupdateMain sets up the heap and the file buffer, gets
 * both names from the command tail or by asking, and ends in transfer. There both files pass
 * through the same buffer, one after the other, so the source's area is saved in work before the
 * destination is read. The patched buffer then goes back over the start of the destination. The
 * steps share their results in PupdateData, where a second findPatchArea replaces those of the
 * first.
 */
#include "pupdate/pupdate.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/int_call.h"
#include "runtime/far_heap.h"
#include "runtime/program.h"
#include "runtime/strings.h"

namespace pupdate {

namespace {

constexpr size_t kZeroFrom = offsetof(PupdateData, fileBuffer);

const char* const kUsage[] = {
    "PUPDATE - Pelma configuration update utility.  Copyright (C) 1990 Pelma Software.",
    "",
    "Usage: PUPDATE SourceFile DestinationFile",
    "",
    "    Copies any custom configuration done with PCONFIG from Pelma",
    "    v2.07-2.08 to Pelma v2.1. Especially useful if you used PCONFIG to",
    "    change any of Pelma's defaults, including colors, keyboard",
    "    assignments, or other options.",
    "",
    "    SourceFile      = Pelma v2.07-2.08 path + filename",
    "    DestinationFile = Pelma v2.1 path + filename",
    "",
    "  Examples:",
    "    pupdate \\pelma\\p.exe \\pel\\p.exe",
    "    pupdate a:p.exe p.exe",
    "",
    "  Warning: Remember to run this program on a COPY of your distribution",
    "    disk - NOT on the original disk!",
    "",
    "  REMEMBER: To use any new commands, you MUST: add them to your pconfig.dat",
    "    file; run the new PCONFIG.EXE, using the NEW Pelma 2.1 .EXE file;",
    "    select the 'Keys' option.",
};

PupdateData& data(rt::Program& p) { return p.dataAs<PupdateData>(); }
// Gives the far address of a PupdateData member from its offset in the struct, for DOS calls that
// need segment and offset. The member must lie inside the program's data.
FarPtr field(rt::Program& p, const void* member) {
  auto base = reinterpret_cast<const uint8_t*>(&data(p));
  return p.data(uint16_t(static_cast<const uint8_t*>(member) - base));
}

// Console output is DOS character output, CR LF after each line.
void putChar(rt::Program& p, uint8_t c) { IntCall(p.pc(), vec::kDos, {.ax = 0x0200, .dx = c}); }
// Goes character by character, so a "$" in a file name prints like any other, where AH=09h would
// stop at it.
void put(rt::Program& p, const char* text) {
  while (*text) putChar(p, uint8_t(*text++));
}
void endLine(rt::Program& p) {
  putChar(p, '\r');
  putChar(p, '\n');
}
void line(rt::Program& p, const char* text) {
  put(p, text);
  endLine(p);
}

// Asks for a path with DOS buffered input; the answer, or 0:0 for an empty one.
FarPtr ask(rt::Program& p, const char* prompt, uint8_t* buffer) {
  line(p, prompt);
  FarPtr at = field(p, buffer);
  Memory& m = p.mem();
  m.wb(at, 65);  // 64 characters and the CR
  m.wb(at.linear() + 1, 0);
  IntCall(p.pc(), vec::kDos, {.ax = 0x0A00, .dx = at.off, .ds = at.seg});
  uint8_t count = m.rb(at.linear() + 1);
  if (count > 64) count = 64;
  // The NUL replaces the CR. With the full 64 characters it lands at offset 66, still inside the
  // 68-byte buffers.
  m.wb(at.linear() + 2 + count, 0);
  FarPtr text = at.advanced(2);
  FarPtr cursor = text;
  // An answer of blanks only is no answer either.
  FarPtr word = rt::SplitWord(m, &cursor);
  return word;
}

// Copies a string out of emulated memory for patch::Describe; it must be NUL-terminated, as
// nothing else ends the loop.
std::string text(rt::Program& p, FarPtr at) {
  std::string s;
  for (uint32_t i = at.linear(); p.mem().rb(i) != 0; ++i) s.push_back(char(p.mem().rb(i)));
  return s;
}

int report(rt::Program& p, Status status, FarPtr name) {
  line(p, patch::Describe(status, text(p, name)).c_str());
  return 2;
}

void close(rt::Program& p, uint16_t handle) {
  IntCall(p.pc(), vec::kDos, {.ax = 0x3E00, .bx = handle});
}

// Turns a length-prefixed string into a NUL-terminated one in place: 03 'a' 'b' 'c' becomes 'a'
// 'b' 'c' 00. A first byte of 20h or more is taken for text, so a field already converted stays as
// it is. The length is cut to size - 1 to keep the NUL inside the field: 9 in a field of 5 becomes
// 4.
uint16_t convertLengthPrefixed(Memory& m, FarPtr at, uint16_t size) {
  uint32_t f = at.linear();
  uint8_t n = m.rb(f);
  if (n >= 0x20) return 0;
  if (n > size - 1) n = uint8_t(size - 1);
  m.move(f, f + 1, n);
  m.wb(f + n, 0);
  return n;
}

}  // namespace

// Runs on the work copy whatever the source's version. The fields at 89, 93, 97, 103 and 111
// follow each other without a gap; the last six stand 10 bytes apart, but only 5 bytes of each are
// treated as the string.
void convertFields(Memory& m, FarPtr area) {
  m.write(area.advanced(89).linear(), "([\"{", 4);
  m.write(area.advanced(93).linear(), ")]\"}", 4);
  convertLengthPrefixed(m, area.advanced(97), 6);
  convertLengthPrefixed(m, area.advanced(103), 8);
  for (uint32_t i = 0; i < 6; ++i) convertLengthPrefixed(m, area.advanced(111 + 5 * i), 5);
  for (uint32_t i = 0; i < 6; ++i) convertLengthPrefixed(m, area.advanced(143 + 10 * i), 5);
}

Status findPatchArea(rt::Program& p, FarPtr name) {
  PupdateData& d = data(p);
  Memory& m = p.mem();
  Regs r = IntCall(p.pc(), vec::kDos, {.ax = 0x3D00, .dx = name.off, .ds = name.seg});
  if (r.cf) return patch::kOpenError;
  uint16_t handle = r.ax;
  r = IntCall(p.pc(), vec::kDos, {.ax = 0x3F00, .bx = handle, .cx = kFileBufferBytes,
                                  .dx = d.fileBuffer.off, .ds = d.fileBuffer.seg});
  // An empty file counts as a read error, so bytesRead is not 0 after a success.
  bool read = !r.cf && r.ax != 0;
  uint16_t bytes = r.ax;
  close(p, handle);
  if (!read) return patch::kReadError;
  d.bytesRead = bytes;

  const uint8_t* bytesRead = m.at(d.fileBuffer.linear(), bytes);
  // Without a host pointer the length goes in as 0, and Locate answers kNotPelma before it touches
  // the bytes.
  const patch::Located area = patch::Locate(bytesRead, bytesRead ? bytes : 0);
  if (area.status != patch::kOk) return area.status;
  // Locate keeps start plus length within the bytes read, at most 65520, so 16 bits hold both.
  d.areaStart = uint16_t(area.start);
  d.areaLength = uint16_t(area.length);
  d.versionCode = uint16_t(area.versionCode);
  return patch::kOk;
}

int transfer(rt::Program& p) {
  PupdateData& d = data(p);
  Memory& m = p.mem();
  Status s = findPatchArea(p, d.sourceName);
  if (s != patch::kOk) return report(p, s, d.sourceName);
  // Locate also succeeds when it finds the marker but no known signature; the version code 0 is
  // caught here.
  if (d.versionCode == 0) return report(p, patch::kNotPelma, d.sourceName);
  // Kept in locals because the destination's findPatchArea overwrites these fields.
  uint16_t sourceLength = d.areaLength, sourceVersion = d.versionCode;
  FarPtr work = field(p, d.work);
  // Work has room for the longest area, 3014 + 65 = 3079 bytes.
  rt::FarCopy(m, work, d.fileBuffer.advanced(d.areaStart), sourceLength);
  convertFields(m, work);

  s = findPatchArea(p, d.destName);
  if (s != patch::kOk) return report(p, s, d.destName);
  if (d.versionCode == 0) return report(p, patch::kNotPelma, d.destName);
  if (d.versionCode < sourceVersion) return report(p, patch::kOlderDestination, d.destName);
  // A v2.07 area of 3014 bytes going into a v2.1 area of 3026 leaves the destination's last 12
  // bytes as they were.
  uint16_t n = std::min<uint16_t>(sourceLength, d.areaLength);
  rt::FarCopy(m, d.fileBuffer.advanced(d.areaStart), work, n);

  // Mode 2 opens the existing file for reading and writing without truncating it, so whatever lies
  // beyond the buffered bytes survives the write.
  Regs r = IntCall(p.pc(), vec::kDos, {.ax = 0x3D02, .dx = d.destName.off, .ds = d.destName.seg});
  if (r.cf) return report(p, patch::kOpenError, d.destName);
  uint16_t handle = r.ax;
  r = IntCall(p.pc(), vec::kDos, {.ax = 0x4000, .bx = handle, .cx = d.bytesRead,
                                  .dx = d.fileBuffer.off, .ds = d.fileBuffer.seg});
  // DOS reports a full disk as a short count with carry clear, so the count is compared as well.
  bool written = !r.cf && r.ax == d.bytesRead;
  close(p, handle);
  if (!written) return report(p, patch::kWriteError, d.destName);
  line(p, "Pelma Advanced updated successfully.");
  return 0;
}

int pupdateMain(rt::Program& p) {
  PupdateData& d = data(p);
  Memory& m = p.mem();
  if (rt::FarHeapInit(p, uint16_t(0)) != 0) {
    line(p, "Could not initialize memory manager.");
    return 2;
  }
  d.fileBuffer = rt::FarAlloc(p, kFileBufferBytes);
  if (d.fileBuffer.isNull()) {
    line(p, "Not enough memory");
    return 2;
  }
  // The command tail, made a string; its first two words are the paths.
  uint8_t length = m.rb(FarPtr(p.psp(), 0x80));
  // The PSP holds at most 127 tail bytes, 81h to FFh, which leaves one byte of d.tail for the NUL.
  if (length > 127) length = 127;
  FarPtr tail = field(p, d.tail);
  uint16_t n = 0;
  for (; n < length; ++n) {
    uint8_t c = m.rb(FarPtr(p.psp(), uint16_t(0x81 + n)));
    if (c == '\r') break;
    m.wb(tail.linear() + n, c);
  }
  m.wb(tail.linear() + n, 0);
  FarPtr cursor = tail;
  d.sourceName = rt::SplitWord(m, &cursor);
  d.destName = rt::SplitWord(m, &cursor);
  // One missing name is enough for the usage text, but the program goes on and asks just for what
  // is missing. An empty answer ends it with exit code 0.
  if (d.sourceName.isNull() || d.destName.isNull()) {
    for (const char* text : kUsage) line(p, text);
  }
  if (d.sourceName.isNull()) {
    d.sourceName = ask(p, "Enter the complete path of the OLD P.EXE:", d.sourceInput);
    if (d.sourceName.isNull()) return 0;
  }
  if (d.destName.isNull()) {
    d.destName = ask(p, "Enter the complete path of the NEW P.EXE:", d.destInput);
    if (d.destName.isNull()) return 0;
  }
  return transfer(p);
}

rt::ProgramDescriptor pupdateDescriptor(const std::string& hostFile) {
  rt::ProgramDescriptor d = rt::describeProgram<PupdateData>("PUPDATE.EXE", 0, kZeroFrom, 4096);
  d.main = pupdateMain;
  d.hostFile = hostFile;
  return d;
}

void registerPupdate(dos::Dos& dos, const std::string& hostFile) {
  dos.registerProgram(rt::nativeProgram(pupdateDescriptor(hostFile)));
}

}  // namespace pupdate
