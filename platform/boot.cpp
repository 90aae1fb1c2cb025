#include "platform/boot.h"

#include <cstdio>
#include <cstring>

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"
#include "platform/dos/processes.h"
#include "platform/ems/ems.h"
#include "platform/int_call.h"
#include "platform/settings.h"
#include "platform/xms/xms.h"

namespace {
// The EXEC call's data in the root's scratch space.
constexpr uint16_t kName = 0x000;
constexpr uint16_t kTail = 0x080;
constexpr uint16_t kParameterBlock = 0x100;
constexpr uint16_t kFcb1 = 0x110;
constexpr uint16_t kFcb2 = 0x140;
static_assert(kFcb2 + 37 <= dos::Processes::kRootScratchBytes);
constexpr size_t kMaxTail = 126;

int refuse(const std::string& dosName, const std::string& why) {
  std::fprintf(stderr, "cannot run %s: %s\n", dosName.c_str(), why.c_str());
  return -1;
}
}  // namespace

int runProgram(Pc& pc, const std::string& dosName, const std::string& tail) {
  dos::Dos* d = pc.dos();
  if (!d) return refuse(dosName, "DOS is not installed");
  std::string text = tail;
  if (!text.empty() && text[0] != ' ' && text[0] != '\t') text.insert(0, " ");
  if (text.size() > kMaxTail) return refuse(dosName, "command line too long");
  if (dosName.size() >= kTail - kName) return refuse(dosName, "name too long");

  Memory& m = pc.mem;
  FarPtr base = d->processes().rootScratch();
  auto at = [&](uint16_t off) { return FarPtr(base.seg, uint16_t(base.off + off)); };
  m.writeString(at(kName).linear(), dosName);
  m.wb(at(kTail), uint8_t(text.size()));
  m.write(at(kTail).linear() + 1, text.data(), text.size());
  m.wb(at(kTail).linear() + 1 + uint32_t(text.size()), '\r');
  uint8_t fcb1[16], fcb2[16];
  dos::parseTailFcbs(text, fcb1, fcb2);
  m.fill(at(kFcb1).linear(), 0, 37);
  m.fill(at(kFcb2).linear(), 0, 37);
  m.write(at(kFcb1).linear(), fcb1, sizeof fcb1);
  m.write(at(kFcb2).linear(), fcb2, sizeof fcb2);
  uint32_t block = at(kParameterBlock).linear();
  m.ww(block, 0);  // the child gets a copy of the root's environment
  m.wfar(block + 2, at(kTail));
  m.wfar(block + 6, at(kFcb1));
  m.wfar(block + 10, at(kFcb2));

  FarPtr name = at(kName), parameters = at(kParameterBlock);
  Regs r = IntCall(pc, vec::kDos, {.ax = 0x4B00, .bx = parameters.off, .dx = name.off,
                                   .ds = name.seg, .es = parameters.seg});
  if (r.cf) return refuse(dosName, "DOS error " + std::to_string(r.ax));
  return IntCall(pc, vec::kDos, {.ax = 0x4D00}).al();
}

void bootPc(Pc& pc, const PcSettings& settings) {
  // Each is on the PC before it installs, so that its routines can reach the other.
  pc.setBios(std::make_unique<bios::Bios>(pc, settings.bios));
  pc.bios()->install();
  pc.setDos(std::make_unique<dos::Dos>(pc, settings.dos));
  pc.dos()->install();
  // The memory drivers load after DOS, as from CONFIG.SYS; the XMS hook chains to DOS's INT 2Fh.
  if (settings.emsKb > 0) ems::install(pc, settings.emsKb);
  if (settings.xmsKb > 0) xms::install(pc, settings.xmsKb);
}
