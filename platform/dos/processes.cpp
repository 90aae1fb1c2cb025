#include "platform/dos/processes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/dos/file_system.h"

namespace dos {

namespace {

// Process state in DOS's data segment, next to the current PSP and DTA.
constexpr uint16_t kReturnCode = 0x0336;  // word: type in the high byte, code in the low byte
constexpr uint16_t kStrategy = 0x0338;
constexpr uint16_t kUmbLink = 0x0339;

// The root command processor's block: its PSP and the host's scratch space behind it.
constexpr uint16_t kRootParagraphs = 0x10 + Processes::kRootScratchBytes / 16;
constexpr char kRootName[] = "Z:\\COMMAND.COM";
// The smallest environment a command processor keeps, as DOS's default.
constexpr size_t kRootEnvironmentBytes = 256;
constexpr size_t kMaxEnvironmentBytes = 0x8000;
// Function 31h keeps at least the PSP's first 96 bytes.
constexpr uint16_t kMinResidentParagraphs = 6;

bool leadingSeparator(char c) { return std::strchr(" \t;,=+", c) != nullptr && c != 0; }
bool nameTerminator(char c) {
  return uint8_t(c) <= ' ' || std::strchr(".\"/\\[]:|<>+=;,", c) != nullptr;
}

void parseField(const std::string& text, size_t& pos, uint8_t* dst, size_t n) {
  size_t i = 0;
  while (pos < text.size() && !nameTerminator(text[pos])) {
    char c = text[pos++];
    if (c == '*') {
      while (i < n) dst[i++] = '?';
    } else if (i < n) {
      dst[i++] = uint8_t(std::toupper(uint8_t(c)));
    }
  }
}

// The name without directory and extension, as DOS 4+ writes it into the block's header.
std::string baseName(const std::string& fullName) {
  size_t slash = fullName.find_last_of("\\:");
  std::string base = slash == std::string::npos ? fullName : fullName.substr(slash + 1);
  return base.substr(0, std::min(base.find('.'), size_t(8)));
}

// The host stack of a running child: DOS is left for the child's run (InDOS back to the
// caller's level) and entered again when it ends, however it ends.
struct ChildRun {
  Memory& m;
  uint32_t inDos;
  uint8_t saved;
  std::vector<uint16_t>& running;
  ChildRun(Memory& mem, uint32_t at, std::vector<uint16_t>& r, uint16_t psp)
      : m(mem), inDos(at), saved(mem.rb(at)), running(r) {
    m.wb(inDos, saved > 0 ? uint8_t(saved - 1) : 0);
    running.push_back(psp);
  }
  ~ChildRun() {
    m.wb(inDos, saved);
    running.pop_back();
  }
};

}  // namespace

struct Processes::Ending {
  uint16_t psp;
  uint8_t code;
  uint8_t type;
};

void parseFcb(const std::string& text, size_t& pos, uint8_t fcb[16]) {
  std::memset(fcb, 0, 16);
  std::memset(fcb + 1, ' ', 11);
  while (pos < text.size() && leadingSeparator(text[pos])) ++pos;
  if (pos + 1 < text.size() && std::isalpha(uint8_t(text[pos])) && text[pos + 1] == ':') {
    fcb[0] = uint8_t(std::toupper(uint8_t(text[pos])) - 'A' + 1);
    pos += 2;
  }
  parseField(text, pos, fcb + 1, 8);
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    parseField(text, pos, fcb + 9, 3);
  }
}

void parseTailFcbs(const std::string& tailText, uint8_t fcb1[16], uint8_t fcb2[16]) {
  size_t pos = 0;
  parseFcb(tailText, pos, fcb1);
  while (pos < tailText.size() && tailText[pos] != ' ' && tailText[pos] != '\t') ++pos;
  parseFcb(tailText, pos, fcb2);
}

Processes::Processes(Dos& dos)
    : dos_(dos), arena_(dos.pc().mem, pcmap::kFirstMcbSeg, pcmap::kConventionalTop) {}

uint8_t Processes::strategy() const { return dos_.pc().mem.rb(dos_.address(kStrategy)); }

void Processes::install() {
  Pc& pc = dos_.pc();
  Memory& m = pc.mem;
  running_.clear();
  m.ww(dos_.address(kReturnCode), 0);
  m.wb(dos_.address(kStrategy), kFirstFit);
  m.wb(dos_.address(kUmbLink), 0);

  // Reached only by a program that jumps through INT 22h itself: DOS returns to the EXEC
  // by unwinding.
  returnRoutine_ = pc.defineRoutine(dos_.codeArea(), kIretCode, [&pc](Regs&) {
    pc.fault("INT 22h called: a program jumped to its parent's return address");
  });
  // CP/M-style call at PSP:0005: the function number comes in CL.
  cpmEntry_ = pc.defineRoutine(dos_.codeArea(), kRetfCode, [this](Regs& r) {
    Regs t = r;
    t.ah() = r.cl();
    dos_.int21(t);
    r = t;
  });
  pc.setVector(vec::kTerminateAddress, returnRoutine_);

  // The root command processor: its block, then its environment.
  arena_.reset();
  root_ = arena_.allocate(kRootParagraphs, 0, kFirstFit).seg;
  arena_.setOwner(uint16_t(root_ - 1), root_);
  if (dos_.config().versionMajor >= 4) arena_.setName(uint16_t(root_ - 1), "COMMAND", 7);

  std::vector<std::string> vars = {std::string("COMSPEC=") + kRootName, "PATH=Z:\\",
                                   "PROMPT=$p$g"};
  for (const std::string& v : dos_.config().environment) {
    std::string name = v.substr(0, v.find('=') + 1);
    auto same = std::find_if(vars.begin(), vars.end(),
                             [&](const std::string& d) { return d.compare(0, name.size(), name) == 0; });
    if (same != vars.end() && !name.empty()) {
      *same = v;
    } else {
      vars.push_back(v);
    }
  }
  std::string strings;
  for (const std::string& v : vars) strings += v + '\0';
  strings += '\0';
  strings += std::string("\x01\x00", 2) + kRootName + '\0';
  size_t envBytes = std::max(strings.size(), kRootEnvironmentBytes);
  uint16_t env = arena_.allocate(uint16_t((envBytes + 15) / 16), root_, kFirstFit).seg;
  m.fill(uint32_t(env) * 16, 0, envBytes);
  m.write(uint32_t(env) * 16, strings.data(), strings.size());

  buildPsp(root_, kRootParagraphs, root_, env);
  std::array<uint8_t, 20> handles = dos_.files().standardHandles();
  std::memcpy(m.as<Psp>(FarPtr(root_, 0))->jft, handles.data(), handles.size());
  dos_.setCurrentPsp(root_);
  dos_.setDta(FarPtr(root_, 0x80));

  dos_.setFunction(0x00, [this](Regs&) { terminateCurrent(0, 0); });
  dos_.setFunction(0x4C, [this](Regs& r) { terminateCurrent(r.al(), 0); });
  dos_.setFunction(0x31, [this](Regs& r) { keepResident(r); });
  dos_.setFunction(0x4B, [this](Regs& r) { exec(r); });
  dos_.setFunction(0x4D, [this](Regs& r) {
    uint32_t at = dos_.address(kReturnCode);
    r.ax = dos_.pc().mem.rw(at);
    dos_.pc().mem.ww(at, 0);  // read once
    Dos::succeed(r);
  });
  for (uint8_t f : {0x48, 0x49, 0x4A}) dos_.setFunction(f, [this](Regs& r) { memoryFunction(r); });
  dos_.setFunction(0x58, [this](Regs& r) { strategyFunction(r); });
  dos_.setFunction(0x50, [this](Regs& r) { dos_.setCurrentPsp(r.bx); });
  dos_.setFunction(0x51, [this](Regs& r) { r.bx = dos_.currentPsp(); });
  dos_.setFunction(0x62, [this](Regs& r) { r.bx = dos_.currentPsp(); });
  dos_.setFunction(0x26, [this](Regs& r) {
    Pc& p = dos_.pc();
    p.mem.move(uint32_t(r.dx) * 16, uint32_t(dos_.currentPsp()) * 16, sizeof(Psp));
    Psp* psp = p.mem.as<Psp>(FarPtr(r.dx, 0));
    psp->terminateVector = p.vector(vec::kTerminateAddress);
    psp->breakVector = p.vector(vec::kCtrlC);
    psp->criticalVector = p.vector(vec::kCriticalError);
  });
}

void Processes::memoryFunction(Regs& r) {
  Arena::Result res;
  switch (r.ah()) {
    case 0x48: {
      uint8_t s = uint8_t(strategy() & 3);
      res = arena_.allocate(r.bx, dos_.currentPsp(), s > kLastFit ? uint8_t(kFirstFit) : s);
      if (res.error == 0) r.ax = res.seg;
      break;
    }
    case 0x49:
      res.error = arena_.release(r.es);
      break;
    default:
      res = arena_.resize(r.es, r.bx);
      break;
  }
  if (res.error == 0) {
    Dos::succeed(r);
    return;
  }
  dos_.fail(r, res.error);
  if (res.error == kErrInsufficientMemory) r.bx = res.largest;
}

void Processes::strategyFunction(Regs& r) {
  Memory& m = dos_.pc().mem;
  switch (r.al()) {
    case 0:
      r.ax = m.rb(dos_.address(kStrategy));
      Dos::succeed(r);
      return;
    case 1:
      // First, best or last fit, with or without the upper-memory bits.
      if ((r.bx & ~0xC3) == 0 && (r.bx & 3) != 3) {
        m.wb(dos_.address(kStrategy), r.bl());
        Dos::succeed(r);
        return;
      }
      break;
    case 2:
      r.al() = m.rb(dos_.address(kUmbLink));
      Dos::succeed(r);
      return;
    case 3:
      if (r.bx == 0) {  // there is no upper memory to link
        Dos::succeed(r);
        return;
      }
      break;
  }
  dos_.fail(r, kErrInvalidFunction);
}

uint16_t Processes::buildEnvironment(uint16_t source, const std::string& fullName,
                                     uint16_t& seg) {
  Memory& m = dos_.pc().mem;
  // The variables: strings up to and with the empty one that ends them.
  size_t length = 0;
  if (source != 0) {
    uint32_t base = uint32_t(source) * 16;
    size_t i = 0;
    while (m.rb(uint32_t(base + i)) != 0) {
      while (i < kMaxEnvironmentBytes && m.rb(uint32_t(base + i)) != 0) ++i;
      if (++i >= kMaxEnvironmentBytes) return kErrInvalidEnvironment;
    }
    length = i + 1;
  }
  size_t total = std::max<size_t>(length, 1) + 2 + fullName.size() + 1;
  uint8_t s = uint8_t(strategy() & 3);
  Arena::Result res =
      arena_.allocate(uint16_t((total + 15) / 16), dos_.currentPsp(), s > kLastFit ? uint8_t(kFirstFit) : s);
  if (res.error) return res.error;
  seg = res.seg;
  uint32_t at = uint32_t(seg) * 16;
  if (length > 0) {
    m.move(at, uint32_t(source) * 16, length);
  } else {
    m.wb(at, 0);
    length = 1;
  }
  m.ww(uint32_t(at + length), 1);
  m.writeString(uint32_t(at + length + 2), fullName);
  return 0;
}

void Processes::buildPsp(uint16_t seg, uint16_t blockParagraphs, uint16_t parent, uint16_t env) {
  Pc& pc = dos_.pc();
  pc.mem.fill(uint32_t(seg) * 16, 0, sizeof(Psp));
  Psp* p = pc.mem.as<Psp>(FarPtr(seg, 0));
  p->int20[0] = 0xCD;
  p->int20[1] = vec::kDosTerminate;
  p->memoryTop = uint16_t(seg + blockParagraphs);
  p->callDos = 0x9A;
  p->callDosTarget = cpmEntry_;
  p->terminateVector = pc.vector(vec::kTerminateAddress);
  p->breakVector = pc.vector(vec::kCtrlC);
  p->criticalVector = pc.vector(vec::kCriticalError);
  p->parent = parent;
  std::memset(p->jft, 0xFF, sizeof p->jft);
  p->environment = env;
  p->jftSize = sizeof p->jft;
  p->jftPointer = FarPtr(seg, uint16_t(offsetof(Psp, jft)));
  p->previousPsp = FarPtr(0xFFFF, 0xFFFF);
  p->version = uint16_t(dos_.config().versionMajor | dos_.config().versionMinor << 8);
  p->dosCall[0] = 0xCD;
  p->dosCall[1] = vec::kDos;
  p->dosCall[2] = 0xCB;
  std::memset(p->fcb1 + 1, ' ', 11);
  std::memset(p->fcb2 + 1, ' ', 11);
  p->tail[0] = '\r';
}

void Processes::exec(Regs& r) {
  if (r.al() != 0) {  // load-only and overlays are not offered
    dos_.fail(r, kErrInvalidFunction);
    return;
  }
  Pc& pc = dos_.pc();
  Memory& m = pc.mem;
  std::string name = m.readString(FarPtr(r.ds, r.dx).linear(), 128);
  uint32_t block = FarPtr(r.es, r.bx).linear();
  uint16_t envSource = m.rw(block);
  FarPtr tailPtr = m.rfar(block + 2);
  FarPtr fcbPtr[2] = {m.rfar(block + 6), m.rfar(block + 10)};

  FileSystem::Resolved resolved = dos_.files().resolve(name);
  if (resolved.error) {
    dos_.fail(r, resolved.error);
    return;
  }
  const NativeProgram* program = nullptr;
  if (resolved.name.size() > 3 && resolved.name.compare(0, 3, "Z:\\") == 0) {
    program = dos_.findProgram(resolved.name.substr(3));
  }
  if (!program) {
    // A file that is not one of our programs cannot be run.
    dos_.fail(r, resolved.exists ? kErrInvalidFormat : kErrFileNotFound);
    return;
  }

  uint16_t parent = dos_.currentPsp();
  Psp* pp = m.as<Psp>(FarPtr(parent, 0));
  uint16_t env = 0;
  uint16_t source = envSource ? envSource : uint16_t(pp->environment);
  if (uint16_t e = buildEnvironment(source, resolved.name, env)) {
    dos_.fail(r, e);
    return;
  }
  // The program gets the largest free block.
  Arena::Result largest = arena_.largestFree();
  if (largest.error || largest.largest < 0x10 + program->loadParagraphs) {
    arena_.release(env);
    dos_.fail(r, largest.error ? largest.error : uint16_t(kErrInsufficientMemory));
    return;
  }
  uint16_t size = largest.largest;
  uint16_t psp = arena_.allocate(size, parent, kFirstFit).seg;
  arena_.setOwner(uint16_t(env - 1), psp);
  arena_.setOwner(uint16_t(psp - 1), psp);
  if (dos_.config().versionMajor >= 4) {
    std::string base = baseName(resolved.name);
    arena_.setName(uint16_t(psp - 1), base.data(), base.size());
  }

  // The load image starts clean; the program's start-up writes its initialised data.
  m.fill(uint32_t(psp + 0x10) * 16, 0, size_t(program->loadParagraphs) * 16);
  pc.setVector(vec::kTerminateAddress, returnRoutine_);
  buildPsp(psp, size, parent, env);
  Psp* p = m.as<Psp>(FarPtr(psp, 0));
  // Inherited handles: the child's entries share the parent's open files, except those
  // opened with the no-inherit bit.
  uint32_t parentJft = pp->jftPointer.linear();
  size_t parentHandles = std::min<size_t>(pp->jftSize, sizeof p->jft);
  for (size_t i = 0; i < parentHandles; ++i) {
    uint8_t sft = m.rb(uint32_t(parentJft + i));
    if (sft == 0xFF || !dos_.files().inheritable(sft)) continue;
    dos_.files().duplicateSystemHandle(sft);
    p->jft[i] = sft;
  }
  std::string tail;
  if (!tailPtr.isNull()) {
    uint8_t n = std::min<uint8_t>(m.rb(tailPtr), 126);
    tail.resize(n);
    m.read(tailPtr.linear() + 1, tail.data(), n);
  }
  p->tailLength = uint8_t(tail.size());
  std::memcpy(p->tail, tail.data(), tail.size());
  p->tail[tail.size()] = '\r';
  uint8_t parsed[2][16];
  parseTailFcbs(tail, parsed[0], parsed[1]);
  uint8_t* fcbs[2] = {p->fcb1, p->fcb2};
  for (int i = 0; i < 2; ++i) {
    if (fcbPtr[i].isNull()) {
      std::memcpy(fcbs[i], parsed[i], 16);
    } else {
      m.read(fcbPtr[i].linear(), fcbs[i], 16);
    }
  }

  // The program's entry, at the start of its code area.
  std::function<void(Pc&, Regs&)> entry = program->entry;
  FarPtr start(uint16_t(psp + 0x10), 0);
  pc.defineRoutineAt(start, kRetfCode, [&pc, entry](Regs& er) { entry(pc, er); });

  pp->stack = FarPtr(pc.ss, pc.sp);
  pc.ss = psp;
  pc.sp = size >= 0x1000 ? 0xFFFE : uint16_t(size * 16 - 2);
  dos_.setCurrentPsp(psp);
  dos_.setDta(FarPtr(psp, 0x80));

  uint8_t code = 0, type = 0;
  {
    ChildRun run(m, dos_.inDosAddress(), running_, psp);
    Regs cr;
    cr.ds = cr.es = psp;
    cr.ax = 0;
    pc.sti();
    try {
      pc.callFar(start, cr);
      code = cr.al();  // returning from the entry ends it as 4Ch with AL
    } catch (const Ending& e) {
      if (e.psp != psp) throw;  // a program further out ends: its EXEC takes over
      code = e.code;
      type = e.type;
    }
  }
  pc.sti();
  finish(psp, code, type);
  Dos::succeed(r);
}

void Processes::finish(uint16_t psp, uint8_t code, uint8_t type) {
  Pc& pc = dos_.pc();
  Memory& m = pc.mem;
  Psp* p = m.as<Psp>(FarPtr(psp, 0));
  pc.setVector(vec::kTerminateAddress, p->terminateVector);
  pc.setVector(vec::kCtrlC, p->breakVector);
  pc.setVector(vec::kCriticalError, p->criticalVector);
  uint16_t parent = p->parent;
  if (type != 3) {
    uint32_t jft = p->jftPointer.isNull() ? FarPtr(psp, 0x18).linear() : p->jftPointer.linear();
    for (uint32_t i = 0; i < p->jftSize; ++i) {
      uint8_t sft = m.rb(jft + i);
      if (sft == 0xFF) continue;
      m.wb(jft + i, 0xFF);
      dos_.files().closeSystemHandle(sft);
    }
    std::vector<uint16_t> owned;
    arena_.forEach([&](uint16_t s) {
      if (arena_.owner(s) == psp) owned.push_back(s);
      return true;
    });
    // Native routines inside the freed blocks stay known: a routine answers only while its
    // code bytes lie at its address, and memory lent to a child (the editor's swapped-out
    // image) gets its own bytes, and so its routines, back when it is swapped in again.
    for (uint16_t s : owned) arena_.release(uint16_t(s + 1));
  }
  Psp* pp = m.as<Psp>(FarPtr(parent, 0));
  dos_.setCurrentPsp(parent);
  dos_.setDta(FarPtr(parent, 0x80));
  pc.ss = pp->stack.seg;
  pc.sp = pp->stack.off;
  m.ww(dos_.address(kReturnCode), uint16_t(type << 8 | code));
}

void Processes::keepResident(Regs& r) {
  uint16_t keep = std::max(r.dx, kMinResidentParagraphs);
  arena_.resize(dos_.currentPsp(), keep);  // a block that cannot grow keeps its size
  terminateCurrent(r.al(), 3);
}

void Processes::terminateCurrent(uint8_t code, uint8_t type) {
  uint16_t psp = dos_.currentPsp();
  if (std::find(running_.begin(), running_.end(), psp) == running_.end()) {
    dos_.pc().fault(psp == root_ ? "the command processor cannot end"
                                 : "a program ended that no EXEC had started");
  }
  throw Ending{psp, code, type};
}

}  // namespace dos
