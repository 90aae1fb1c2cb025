#include "platform/dos/dos.h"

#include <cstdio>

#include "platform/dos/file_system.h"
#include "platform/dos/open_requests.h"
#include "platform/dos/processes.h"
#include "platform/int_call.h"

namespace dos {

namespace {

// Extended error class, suggested action and locus for an error code (function 59h).
struct ErrorInfo {
  uint8_t errClass, action, locus;
};

ErrorInfo infoFor(uint16_t code) {
  switch (code) {
    case kErrFileNotFound:
    case kErrPathNotFound:
    case kErrNoMoreFiles:
      return {8, 3, 2};  // not found, ask the user, block device
    case kErrTooManyOpenFiles:
    case kErrInsufficientMemory:
      return {1, 4, code == kErrInsufficientMemory ? uint8_t(5) : uint8_t(1)};  // out of resource
    case kErrAccessDenied:
    case kErrRemoveCurrentDir:
    case kErrFileExists:
    case kErrCannotMake:
      return {3, 3, 2};  // authorisation
    case kErrMcbDestroyed:
    case kErrInvalidBlock:
      return {7, 5, 5};  // application error, memory
    case kErrInvalidDrive:
    case kErrNotSameDevice:
      return {8, 3, 2};
    case kErrWriteProtect:
      return {11, 7, 2};  // media
    case kErrNotReady:
      return {5, 7, 2};   // hardware failure
    case kErrSharingViolation:
      return {10, 2, 2};  // locked
    case kErrFailOnInt24:
      return {13, 4, 1};  // unknown
    default:
      return {7, 4, 1};   // application error
  }
}

const char* criticalText(uint8_t driverError) {
  switch (driverError) {
    case 0x00: return "Write protect error";
    case 0x01: return "Invalid unit";
    case 0x02: return "Not ready";
    case 0x04: return "Data error";
    case 0x08: return "Sector not found";
    case 0x0A: return "Write fault";
    case 0x0B: return "Read fault";
    default: return "General failure";
  }
}

// Layout of DOS's data segment (offsets in kDosSeg).
constexpr uint16_t kCodeAreaStart = 0x0000;
constexpr uint16_t kCodeAreaEnd = 0x0100;
constexpr uint16_t kFirstMcbWord = 0x01FE;   // in front of the list of lists, as DOS has it
constexpr uint16_t kListOfLists = 0x0200;
constexpr uint16_t kDeviceHeader = 0x0300;   // a block device header for INT 24h's BP:SI
constexpr uint16_t kFlagTest = 0x0312;       // behind the device header
constexpr uint16_t kCriticalErrorFlag = 0x0320;
constexpr uint16_t kInDos = 0x0321;          // behind the critical-error flag, as in DOS 3+
constexpr uint16_t kCurrentPsp = 0x0330;
constexpr uint16_t kDta = 0x0332;
// 0x0336-0x033F: the process state (return code, allocation strategy).

}  // namespace

Dos::Dos(Pc& pc, const DosConfig& config) : pc_(pc), config_(config) {
  files_ = std::make_unique<FileSystem>(*this);
  processes_ = std::make_unique<Processes>(*this);
  openRequests_ = std::make_unique<OpenRequests>();
}
Dos::~Dos() = default;

uint32_t Dos::address(uint16_t offset) const { return FarPtr(pcmap::kDosSeg, offset).linear(); }

uint16_t Dos::currentPsp() const { return pc_.mem.rw(address(kCurrentPsp)); }
void Dos::setCurrentPsp(uint16_t seg) { pc_.mem.ww(address(kCurrentPsp), seg); }
FarPtr Dos::dta() const { return pc_.mem.rfar(address(kDta)); }
void Dos::setDta(FarPtr p) { pc_.mem.wfar(address(kDta), p); }
uint32_t Dos::inDosAddress() const { return address(kInDos); }
uint32_t Dos::criticalErrorAddress() const { return address(kCriticalErrorFlag); }
FarPtr Dos::listOfLists() const { return FarPtr(pcmap::kDosSeg, kListOfLists); }

void Dos::install() {
  Memory& m = pc_.mem;
  m.fill(address(0), 0, (pcmap::kFirstMcbSeg - pcmap::kDosSeg) * 16);
  m.ww(address(kFirstMcbWord), pcmap::kFirstMcbSeg);
  m.write(address(kDeviceHeader + 10), "\x01" "\0\0\0\0\0\0", 7);  // one unit
  // DOS's own test of the critical-error flag ahead of its stack switch (cmp byte
  // [flag],0 / jnz / mov sp,...): resident programs of old DOS versions find the flag by it.
  const uint8_t flagTest[] = {0x80, 0x3E, uint8_t(kCriticalErrorFlag), uint8_t(kCriticalErrorFlag >> 8),
                              0x00, 0x75, 0x03, 0xBC};
  m.write(address(kFlagTest), flagTest, sizeof flagTest);
  code_ = CodeArea{pcmap::kDosSeg, kCodeAreaStart, kCodeAreaEnd};

  pc_.setVector(vec::kDos, pc_.defineRoutine(code_, kIretCode, [this](Regs& r) { int21(r); }));
  pc_.setVector(vec::kDosTerminate, pc_.defineRoutine(code_, kIretCode, [this](Regs& r) {
    Regs t = r;
    t.ax = 0x4C00;
    int21(t);
  }));
  // Ctrl-C: the default handler ends the program, as DOS's own does.
  pc_.setVector(vec::kCtrlC, pc_.defineRoutine(code_, kIretCode, [](Regs& r) { r.cf = true; }));
  // DOS's own critical-error handler: says what failed and fails the call.
  pc_.setVector(vec::kCriticalError, pc_.defineRoutine(code_, kIretCode, [this](Regs& r) {
    std::string text = std::string("\r\n") + criticalText(uint8_t(r.di)) +
                       ((r.ah() & 1) ? " writing drive " : " reading drive ") +
                       char('A' + r.al()) + "\r\n";
    pc_.host().console().write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    r.al() = 3;
  }));
  // Idle and multiplex: nobody home.
  pc_.setVector(vec::kDosIdle, pc_.defineRoutine(code_, kIretCode, [](Regs&) {}));
  pc_.setVector(vec::kMultiplex, pc_.defineRoutine(code_, kIretCode, [](Regs&) {}));

  setDta(FarPtr(0, 0x80));
  files_->install();
  processes_->install();
  installConsoleFunctions(*this);
  installSystemFunctions(*this);
}

void Dos::setFunction(uint8_t ah, Function fn) { functions_[ah] = std::move(fn); }

void Dos::fail(Regs& r, uint16_t code) {
  r.cf = true;
  r.ax = code;
  ErrorInfo info = infoFor(code);
  extendedError = ExtendedError{code, info.errClass, info.action, info.locus};
}

namespace {
// InDOS is raised for the length of a call, and lowered also when the call ends the program.
struct InDosGuard {
  Memory& m;
  uint32_t at;
  bool active;
  InDosGuard(Memory& mem, uint32_t a, bool on) : m(mem), at(a), active(on) {
    if (active) m.wb(at, uint8_t(m.rb(at) + 1));
  }
  ~InDosGuard() {
    if (active && m.rb(at) > 0) m.wb(at, uint8_t(m.rb(at) - 1));
  }
};
}  // namespace

void Dos::int21(Regs& r) {
  uint8_t ah = r.ah();
  // These are served without entering DOS proper.
  bool entersDos = !(ah == 0x33 || ah == 0x50 || ah == 0x51 || ah == 0x62 || ah == 0x64);
  auto it = functions_.find(ah);
  if (it == functions_.end()) {
    if (ah <= 0x57) {
      r.al() = 0;  // the old functions answer AL = 0 for "unknown"
    } else {
      fail(r, kErrInvalidFunction);
    }
    return;
  }
  InDosGuard guard(pc_.mem, inDosAddress(), entersDos);
  // Interrupts are on inside DOS.
  pc_.sti();
  it->second(r);
}

void Dos::idleAtPrompt() {
  InDosGuard guard(pc_.mem, inDosAddress(), true);
  Regs r;
  pc_.Int(0x28, r);
}

FarPtr Dos::hostScratch() const { return processes_->rootScratch(); }

namespace {
// The critical-error flag is up and InDOS one lower while INT 24h runs (the handler may not
// return), and both come back however the handler leaves.
struct CriticalErrorMode {
  Memory& m;
  uint32_t flag, inDos;
  bool lowered;
  CriticalErrorMode(Memory& mem, uint32_t f, uint32_t i) : m(mem), flag(f), inDos(i) {
    m.wb(flag, 1);
    lowered = m.rb(inDos) > 0;
    if (lowered) m.wb(inDos, uint8_t(m.rb(inDos) - 1));
  }
  ~CriticalErrorMode() {
    m.wb(flag, 0);
    if (lowered) m.wb(inDos, uint8_t(m.rb(inDos) + 1));
  }
};
}  // namespace

uint8_t Dos::criticalError(uint8_t ahFlags, uint8_t drive, uint8_t driverError) {
  constexpr uint8_t kFailAllowed = 0x08, kRetryAllowed = 0x10, kIgnoreAllowed = 0x20;
  constexpr uint8_t kAllowed = kFailAllowed | kRetryAllowed | kIgnoreAllowed;
  bool v3 = config_.versionMajor >= 3;
  if (!v3) {
    ahFlags &= uint8_t(~kAllowed);
  } else if ((ahFlags & kAllowed) == 0) {
    ahFlags |= kAllowed;
  }
  // What function 59h tells about the error: the driver's code from 13h on.
  uint16_t code = uint16_t(driverError <= 0x0C ? 0x13 + driverError : kErrGeneralFailure);
  ErrorInfo info = infoFor(code);
  extendedError = ExtendedError{code, info.errClass, info.action, info.locus};

  Regs out;
  {
    CriticalErrorMode mode(pc_.mem, criticalErrorAddress(), inDosAddress());
    out = IntCall(pc_, vec::kCriticalError, {.ax = HighLow(ahFlags, drive), .si = kDeviceHeader,
                                             .di = driverError, .bp = pcmap::kDosSeg});
  }
  uint8_t action = out.al();
  if (v3) {
    if ((action == 0 && !(ahFlags & kIgnoreAllowed)) || (action == 1 && !(ahFlags & kRetryAllowed))) {
      action = 3;
    }
    if (action == 3 && !(ahFlags & kFailAllowed)) action = 2;
  } else if (action == 3) {
    action = 0;  // DOS 2 knows no fail
  }
  if (action == 2 || action > 3) {
    processes_->terminateCurrent(0, 2);  // does not return
  }
  return action;
}

void Dos::registerProgram(NativeProgram program) {
  std::string name = program.name;
  programs_[name] = std::move(program);
}

const NativeProgram* Dos::findProgram(const std::string& upperName) const {
  auto it = programs_.find(upperName);
  return it == programs_.end() ? nullptr : &it->second;
}

}  // namespace dos
