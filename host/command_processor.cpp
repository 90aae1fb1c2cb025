#include "host/command_processor.h"

#include <algorithm>
#include <cstring>

#include "editor/model/recovery.h"
#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_system.h"
#include "platform/int_call.h"

namespace ed {

bool FindKernel(Pc& pc, uint16_t& instance) {
  FarPtr id = pc.dos()->hostScratch();
  pc.mem.write(id.linear(), kernel::kId, 8);
  Regs r = IntCall(pc, vec::kMultiplex, {.ax = kernel::kServiceAx, .bx = kernel::kInstallationCheck,
                                         .cx = 0, .si = id.off, .ds = id.seg});
  instance = uint16_t(r.cx & 0x00FF);
  return r.ax == 0xFFFF;
}

void CallKernel(Pc& pc, uint16_t function, uint16_t instance, uint16_t di) {
  IntCall(pc, vec::kMultiplex,
          {.ax = kernel::kServiceAx, .bx = function, .cx = instance, .di = di});
}

bool UnsavedChanges(Pc& pc, uint16_t instance) {
  FarPtr request = pc.dos()->hostScratch().advanced(16);
  pc.mem.ww(request.linear(), kernel::kInfoUnsavedChanges);
  pc.mem.ww(request.linear() + 2, 0);
  IntCall(pc, vec::kMultiplex, {.ax = kernel::kServiceAx, .bx = kernel::kGetInfo, .cx = instance,
                                .di = request.off, .es = request.seg});
  return pc.mem.rw(request.linear() + 2) == 1;
}

void AnswerAsResidentKernel(Pc& pc) {
  FarPtr previous = pc.vector(vec::kMultiplex);
  pc.setVector(vec::kMultiplex, pc.defineRoutine(pc.dos()->codeArea(), kIretCode, [&pc, previous](Regs& r) {
    char id[sizeof kernel::kId - 1];
    pc.mem.read(FarPtr(r.ds, r.si).linear(), id, sizeof id);
    if (r.ax == kernel::kServiceAx && r.bx == kernel::kInstallationCheck &&
        std::memcmp(id, kernel::kId, sizeof id) == 0) {
      r.ax = 0xFFFF;
      return;
    }
    if (!previous.isNull()) pc.callFar(previous, r);
  }));
}

void KeepUnsavedText(Pc& pc, uint16_t instance) {
  if (!UnsavedChanges(pc, instance)) return;
  CallKernel(pc, kRequestPopup, instance, kKeepText);
  IdleAtPrompt(pc);
}

void LeaveAfterOnePopup(Pc& pc, uint16_t instance, const std::function<bool()>& sessionEnded) {
  CallKernel(pc, kRequestPopup, instance, kOpenEditor);
  IdleAtPrompt(pc);
  if (sessionEnded && sessionEnded() && FindKernel(pc, instance)) KeepUnsavedText(pc, instance);
  if (FindKernel(pc, instance)) {
    CallKernel(pc, kRequestUninstall, instance);
    IdleAtPrompt(pc);
  }
}

void IdleAtPrompt(Pc& pc) { pc.dos()->idleAtPrompt(); }

bool StartPt(Pc& pc, const std::string& tail, int& code, uint16_t& instance) {
  pc.dos()->files().setPrivateNames({kernel::kSwapFilePattern, kRecoveryCopyPattern, kRecoveryNamePattern});
  code = runProgram(pc, "Z:\\PT.EXE", tail);
  instance = 0;
  return code == 0 && FindKernel(pc, instance);
}

int RunPtSession(Pc& pc, const std::string& tail, const std::function<bool()>& sessionEnded) {
  int code;
  uint16_t instance;
  if (StartPt(pc, tail, code, instance)) LeaveAfterOnePopup(pc, instance, sessionEnded);
  return code;
}

}  // namespace ed

namespace ed {

namespace {

constexpr char kCommandProcessor[] = "COMMAND.COM";
// The program's load image: its PSP and a little room; it does its work on the host.
constexpr uint16_t kCommandParagraphs = 0x10;
constexpr char kPromptName[] = "PROMPT=";
constexpr size_t kMaxEnvironment = 0x8000;

// An environment variable of the block at seg, empty when it is not there.
std::string Variable(const Memory& m, uint16_t seg, std::string_view name) {
  if (seg == 0) return {};
  uint32_t base = uint32_t(seg) * 16;
  size_t at = 0;
  while (at < kMaxEnvironment && m.rb(uint32_t(base + at)) != 0) {
    std::string entry = m.readString(uint32_t(base + at), kMaxEnvironment - at);
    if (entry.compare(0, name.size(), name) == 0) return entry.substr(name.size());
    at += entry.size() + 1;
  }
  return {};
}

// DOS's current drive and directory as a host directory, empty when it has none.
std::string HostDirectoryOfDos(Pc& pc, char& drive) {
  Regs d = IntCall(pc, vec::kDos, {.ax = 0x1900});
  drive = char('A' + d.al());
  FarPtr buffer = pc.dos()->hostScratch().advanced(32);
  Regs r = IntCall(pc, vec::kDos, {.ax = 0x4700, .dx = 0, .si = buffer.off, .ds = buffer.seg});
  std::string dir = r.cf ? std::string() : pc.mem.readString(buffer.linear(), 64);
  dos::FileSystem::Resolved where = pc.dos()->files().resolve(std::string(1, drive) + ":\\" + dir);
  return where.error ? std::string() : where.hostPath;
}

}  // namespace

std::string ShellCommandOfTail(std::string_view tail) {
  size_t i = 0;
  while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
  if (i + 1 >= tail.size() || tail[i] != '/' || (tail[i + 1] != 'c' && tail[i + 1] != 'C')) return {};
  i += 2;
  if (i < tail.size() && tail[i] != ' ' && tail[i] != '\t') return {};
  while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
  return std::string(tail.substr(i));
}

std::string ShellPromptOf(std::string_view dosPrompt, char drive) {
  std::string out;
  for (size_t i = 0; i < dosPrompt.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(dosPrompt[i]);
    if (c != '$') {
      if (c >= ' ' && c != '`' && c != '\\' && c != 0x7F) out.push_back(char(c));
      continue;
    }
    if (++i == dosPrompt.size()) break;
    char code = dosPrompt[i];
    switch (code >= 'A' && code <= 'Z' ? char(code | 0x20) : code) {
      case 'p': out += "${PWD}"; break;
      case 'g': out += '>'; break;
      case 'l': out += '<'; break;
      case 'b': out += '|'; break;
      case 'q': out += '='; break;
      case '_': out += '\n'; break;
      case 'n': if (drive >= 'A' && drive <= 'Z') out += drive; break;
      default: break;
    }
  }
  return out;
}

void RegisterCommandProcessor(dos::Dos& dos, HostShell& shell) {
  HostShell* runner = &shell;
  dos.registerProgram(dos::NativeProgram{
      kCommandProcessor, kCommandParagraphs,
      [runner](Pc& pc, Regs& r) {
        uint16_t psp = r.ds;
        uint8_t length = std::min<uint8_t>(pc.mem.rb(FarPtr(psp, 0x80)), 126);
        std::string tail(length, '\0');
        pc.mem.read(FarPtr(psp, 0x81).linear(), tail.data(), length);
        ShellRequest request;
        request.command = ShellCommandOfTail(tail);
        char drive = 'C';
        request.directory = HostDirectoryOfDos(pc, drive);
        if (request.command.empty()) {
          std::string prompt = Variable(pc.mem, pc.mem.rw(FarPtr(psp, 0x2C)), kPromptName);
          if (!prompt.empty()) request.prompt = ShellPromptOf(prompt, drive);
        }
        int code = runner->run(pc, request);
        r.ax = uint16_t(code < 0 ? 1 : code & 0xFF);
      },
      ""});
}

}  // namespace ed
