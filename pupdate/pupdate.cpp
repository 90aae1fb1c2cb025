#include "pupdate/pupdate.h"

#include <algorithm>
#include <cstring>

#include "platform/int_call.h"
#include "runtime/far_heap.h"
#include "runtime/program.h"
#include "runtime/search.h"
#include "runtime/strings.h"

namespace pupdate {

namespace {

constexpr size_t kZeroFrom = offsetof(PupdateData, fileBuffer);

struct VersionLine {
  const char* signature;
  uint8_t extraBytes;
  uint8_t versionCode;
};
constexpr VersionLine kVersionTable[kVersions] = {
    {"pelma v2.07", 0, 1},
    {"pelma v2.08", 2, 2},
    {"pelma v2.1", 12, 3},
    {"pelma for os/2 v1.5", 12, 3},
    {"pelma tsr v1.1", 65, 3},
};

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

void loadData(Memory& m, uint16_t dataSeg) {
  PupdateData& d = *m.as<PupdateData>(FarPtr(dataSeg, 0));
  for (int i = 0; i < kVersions; ++i) {
    std::vector<uint8_t> pairs = rt::MakePairTable(kVersionTable[i].signature);
    Signature& s = d.versions[i];
    std::memcpy(s.pairs, pairs.data(), pairs.size());
    s.count = uint8_t(pairs.size() / 2);
    s.extraBytes = kVersionTable[i].extraBytes;
    s.versionCode = kVersionTable[i].versionCode;
  }
  // Byte by byte through a volatile: the marker's four bytes must not stand together anywhere
  // in an executable that carries a configuration area too (pt links this program), or the
  // area would no longer be the marker's only occurrence.
  volatile uint8_t* marker = d.marker;
  marker[0] = 0x03;
  marker[1] = 'V';
  marker[2] = 'O';
  marker[3] = 'V';
}

PupdateData& data(rt::Program& p) { return p.dataAs<PupdateData>(); }
FarPtr field(rt::Program& p, const void* member) {
  auto base = reinterpret_cast<const uint8_t*>(&data(p));
  return p.data(uint16_t(static_cast<const uint8_t*>(member) - base));
}

// Console output is DOS character output, CR LF after each line.
void putChar(rt::Program& p, uint8_t c) { IntCall(p.pc(), vec::kDos, {.ax = 0x0200, .dx = c}); }
void put(rt::Program& p, const char* text) {
  while (*text) putChar(p, uint8_t(*text++));
}
void put(rt::Program& p, FarPtr text) {
  for (uint32_t at = text.linear(); p.mem().rb(at) != 0; ++at) putChar(p, p.mem().rb(at));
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
  m.wb(at.linear() + 2 + count, 0);
  FarPtr text = at.advanced(2);
  FarPtr cursor = text;
  // An answer of blanks only is no answer either.
  FarPtr word = rt::SplitWord(m, &cursor);
  return word;
}

int report(rt::Program& p, Status status, FarPtr name) {
  switch (status) {
    case kOpenError: put(p, "error opening "); put(p, name); break;
    case kReadError: put(p, "error reading "); put(p, name); break;
    case kNoPatchArea: put(p, "patch area not found in "); put(p, name); break;
    case kWriteError: put(p, "error writing "); put(p, name); break;
    case kNotPelma: put(p, name); put(p, " is not a valid Pelma version."); break;
    case kOlderDestination: put(p, "Can't transfer from an older version to a newer version."); break;
    case kOk: break;
  }
  endLine(p);
  return 2;
}

void close(rt::Program& p, uint16_t handle) {
  IntCall(p.pc(), vec::kDos, {.ax = 0x3E00, .bx = handle});
}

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
  if (r.cf) return kOpenError;
  uint16_t handle = r.ax;
  r = IntCall(p.pc(), vec::kDos, {.ax = 0x3F00, .bx = handle, .cx = kFileBufferBytes,
                                  .dx = d.fileBuffer.off, .ds = d.fileBuffer.seg});
  bool read = !r.cf && r.ax != 0;
  uint16_t bytes = r.ax;
  close(p, handle);
  if (!read) return kReadError;
  d.bytesRead = bytes;

  if (rt::FindBytesIgnoreCase(m, field(p, d.versions[0].pairs), 5, d.fileBuffer, bytes) == 0) {
    return kNotPelma;
  }
  uint16_t marker = rt::FindBytes(m, field(p, d.marker), 4, d.fileBuffer, bytes);
  // A marker too near the start would put the area's window in front of the file.
  if (marker == 0 || marker - 1 < kMinMarkerPosition) return kNoPatchArea;
  d.areaStart = uint16_t(marker - 1 - kMarkerOffset);
  d.areaLength = kMarkerOffset;
  d.versionCode = 0;
  FarPtr window = d.fileBuffer.advanced(uint32_t(d.areaStart) - kWindowBefore);
  for (int i = 0; i < kVersions; ++i) {
    Signature& s = d.versions[i];
    if (rt::FindBytesIgnoreCase(m, field(p, s.pairs), s.count, window, kWindowBytes) != 0) {
      d.areaLength = uint16_t(d.areaLength + s.extraBytes);
      d.versionCode = s.versionCode;
      break;
    }
  }
  if (uint32_t(d.areaStart) + d.areaLength > d.bytesRead) return kNoPatchArea;
  return kOk;
}

int transfer(rt::Program& p) {
  PupdateData& d = data(p);
  Memory& m = p.mem();
  Status s = findPatchArea(p, d.sourceName);
  if (s != kOk) return report(p, s, d.sourceName);
  if (d.versionCode == 0) return report(p, kNotPelma, d.sourceName);
  uint16_t sourceLength = d.areaLength, sourceVersion = d.versionCode;
  FarPtr work = field(p, d.work);
  rt::FarCopy(m, work, d.fileBuffer.advanced(d.areaStart), sourceLength);
  convertFields(m, work);

  s = findPatchArea(p, d.destName);
  if (s != kOk) return report(p, s, d.destName);
  if (d.versionCode == 0) return report(p, kNotPelma, d.destName);
  if (d.versionCode < sourceVersion) return report(p, kOlderDestination, d.destName);
  uint16_t n = std::min<uint16_t>(sourceLength, d.areaLength);
  rt::FarCopy(m, d.fileBuffer.advanced(d.areaStart), work, n);

  Regs r = IntCall(p.pc(), vec::kDos, {.ax = 0x3D02, .dx = d.destName.off, .ds = d.destName.seg});
  if (r.cf) return report(p, kOpenError, d.destName);
  uint16_t handle = r.ax;
  r = IntCall(p.pc(), vec::kDos, {.ax = 0x4000, .bx = handle, .cx = d.bytesRead,
                                  .dx = d.fileBuffer.off, .ds = d.fileBuffer.seg});
  bool written = !r.cf && r.ax == d.bytesRead;
  close(p, handle);
  if (!written) return report(p, kWriteError, d.destName);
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
  d.loadData = loadData;
  d.main = pupdateMain;
  d.hostFile = hostFile;
  return d;
}

void registerPupdate(dos::Dos& dos, const std::string& hostFile) {
  dos.registerProgram(rt::nativeProgram(pupdateDescriptor(hostFile)));
}

}  // namespace pupdate
