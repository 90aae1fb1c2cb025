#include "platform/pc.h"

#include <cstdio>
#include <cstdlib>

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"

namespace {
// 1193182 Hz / 65536: ticks per second times 10^4, to count ticks in integers.
constexpr uint64_t kTicksPer10kSeconds = 182065;
// Ticks raised at once after a long gap; the rest are handed to the BIOS counter in one go.
constexpr uint64_t kMaxRaisedTicks = 1;
}  // namespace

Pc::Pc(Host& host) : host_(host) {
  clockStart_ = host_.monotonicMicros();
  // Interrupt controller.
  mapPort(
      io::kPicCommand, [this] { return pic.inService; },
      [this](uint8_t v) {
        if (v == io::kEndOfInterrupt) {  // the highest priority line in service
          for (int i = 0; i < 8; ++i) {
            if (pic.inService & (1u << i)) {
              pic.inService = uint8_t(pic.inService & ~(1u << i));
              break;
            }
          }
        }
      });
  mapPort(io::kPicMask, [this] { return pic.mask; }, [this](uint8_t v) { pic.mask = v; });
  // Keyboard controller data and status.
  mapPort(io::kKeyboardData, [this] { return currentKey_.scan; }, [](uint8_t) {});
  mapPort(io::kKeyboardStatus, [this] { return uint8_t(keyQueue_.empty() ? 0x14 : 0x15); },
          [](uint8_t) {});
}

Pc::~Pc() = default;

void Pc::setBios(std::unique_ptr<bios::Bios> b) { bios_ = std::move(b); }
void Pc::setDos(std::unique_ptr<dos::Dos> d) { dos_ = std::move(d); }

void Pc::fault(const std::string& what) {
  std::fflush(stdout);  // what the program printed comes first
  std::fprintf(stderr, "hosted PC: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void Pc::halt(const std::string& message) {
  std::fflush(stdout);
  host_.release();
  std::fprintf(stderr, "pt: %s\n", message.c_str());
  std::fflush(stderr);
  std::exit(2);
}

void Pc::defineRoutineAt(FarPtr at, std::span<const uint8_t> code, NativeRoutine fn) {
  mem.write(at.linear(), code.data(), code.size());
  routines_[at.linear()] = Routine{std::vector<uint8_t>(code.begin(), code.end()), std::move(fn)};
}

FarPtr Pc::defineRoutine(CodeArea& area, std::span<const uint8_t> code, NativeRoutine fn) {
  if (size_t(area.next) + code.size() > area.end) {
    fault("code area " + std::to_string(area.seg) + " is full");
  }
  FarPtr at(area.seg, area.next);
  area.next = uint16_t(area.next + code.size());
  defineRoutineAt(at, code, std::move(fn));
  return at;
}

bool Pc::hasRoutine(FarPtr at) const {
  auto it = routines_.find(at.linear());
  if (it == routines_.end()) return false;
  const auto& code = it->second.code;
  for (size_t i = 0; i < code.size(); ++i) {
    if (mem.rb(uint32_t(at.linear() + i)) != code[i]) return false;
  }
  return true;
}

void Pc::removeRoutines(uint32_t start, uint32_t end) {
  routines_.erase(routines_.lower_bound(start), routines_.lower_bound(end));
}

void Pc::dispatch(FarPtr target, Regs& r, int intNumber) {
  auto it = routines_.find(target.linear());
  if (it == routines_.end() || !hasRoutine(target)) {
    char buf[96];
    char how[16];
    if (intNumber < 0) {
      std::snprintf(how, sizeof how, "far call");
    } else {
      std::snprintf(how, sizeof how, "INT %02Xh", intNumber);
    }
    std::snprintf(buf, sizeof buf, "%s to %04X:%04X, where no routine is", how,
                  unsigned(target.seg), unsigned(target.off));
    fault(buf);
  }
  // The routine may be replaced while it runs (a program that hooks from inside a hook).
  NativeRoutine fn = it->second.fn;
  fn(r);
}

namespace {
// Restores IF from the flags image when the handler returns, also when a program ends
// inside it and the host stack unwinds.
struct FlagsFrame {
  Pc& pc;
  Regs& r;
  bool saved;
  FlagsFrame(Pc& p, Regs& regs) : pc(p), r(regs), saved(p.interruptsEnabled()) {}
  ~FlagsFrame() {
    if (r.iflag) pc.sti(); else pc.cli();
  }
};
}  // namespace

void Pc::Int(uint8_t n, Regs& r) {
  if (if_) deliverHardwareInterrupts();
  r.iflag = if_;
  FlagsFrame frame(*this, r);
  if_ = false;
  dispatch(vector(n), r, n);
}

void Pc::callFar(FarPtr target, Regs& r) {
  if (if_) deliverHardwareInterrupts();
  dispatch(target, r, -1);
}

void Pc::mapPort(uint16_t port, PortReader reader, PortWriter writer) {
  ports_[port] = {std::move(reader), std::move(writer)};
}

uint8_t Pc::in(uint16_t port) {
  if (if_) deliverHardwareInterrupts();
  auto it = ports_.find(port);
  if (it == ports_.end() || !it->second.first) return 0xFF;
  return it->second.first();
}

void Pc::out(uint16_t port, uint8_t value) {
  auto it = ports_.find(port);
  if (it != ports_.end() && it->second.second) it->second.second(value);
}

void Pc::pollTimer() {
  uint64_t elapsed = host_.monotonicMicros() - clockStart_;
  uint64_t due = elapsed * kTicksPer10kSeconds / 10000000000ull;
  if (due <= ticksRaised_) return;
  uint64_t fresh = due - ticksRaised_;
  ticksRaised_ = due;
  if (fresh > kMaxRaisedTicks) extraTicks_ += uint32_t(fresh - kMaxRaisedTicks);
  raiseIrq(0);
}

uint32_t Pc::takeExtraTicks() {
  uint32_t n = extraTicks_;
  extraTicks_ = 0;
  return n;
}

void Pc::pressKey(const KeyEvent& ev) { keyQueue_.push_back(ev); }

void Pc::feedNextKey() {
  if (keyQueue_.empty() || (pic.pending & 2) || (pic.inService & 2)) return;
  if (keyboardHasRoom && !keyboardHasRoom()) return;
  currentKey_ = keyQueue_.front();
  keyQueue_.pop_front();
  // The shift keys went down before the key they modify: the BIOS's shift byte shows them
  // when the keyboard interrupt sees this key, as it would after their own make codes.
  if (!(currentKey_.scan & 0x80)) {
    mem.wb(bios::bda::At(bios::bda::kShiftFlags), uint8_t(currentKey_.shifts));
  }
  raiseIrq(1);
}

void Pc::deliverHardwareInterrupts() {
  if (delivering_) return;
  delivering_ = true;
  pollTimer();
  feedNextKey();
  host_.busy(*this);
  delivering_ = false;
  while (if_) {
    uint8_t ready = uint8_t(pic.pending & ~pic.mask);
    if (ready == 0) return;
    int irq = 0;
    while (!(ready & (1u << irq))) ++irq;
    // Blocked while this line or a higher priority one is in service.
    if (pic.inService & ((2u << irq) - 1)) return;
    pic.pending = uint8_t(pic.pending & ~(1u << irq));
    pic.inService = uint8_t(pic.inService | (1u << irq));
    Regs r;
    Int(uint8_t(vec::kFirstIrq + irq), r);
    if (irq == 1) feedNextKey();
  }
}

bool Pc::idle(int timeoutMs) {
  if (wantTicks) {
    uint64_t elapsed = host_.monotonicMicros() - clockStart_;
    uint64_t next = (ticksRaised_ + 1) * 10000000000ull / kTicksPer10kSeconds;
    int untilTick = next > elapsed ? int((next - elapsed + 999) / 1000) : 0;
    if (timeoutMs < 0 || untilTick < timeoutMs) timeoutMs = untilTick;
  }
  bool more = true;
  // A key the keyboard cannot take yet is no reason not to wait.
  bool keyReady = keysQueued() && (!keyboardHasRoom || keyboardHasRoom());
  if (!keyReady) more = host_.wait(*this, timeoutMs);
  bool was = if_;
  if_ = true;
  deliverHardwareInterrupts();
  if_ = was;
  return more;
}

void Pc::diskAccess(const std::function<void()>& work) {
  // A transfer that nobody picks up (no BIOS on the PC, or a hook that does not chain) is
  // still done: the caller's data must not depend on the hook chain.
  pendingDiskTransfer = work;
  Regs r;
  r.ax = 0x0200;  // read sectors: the hosted transfer stands in for it
  Int(vec::kDisk, r);
  if (pendingDiskTransfer) {
    auto w = std::move(pendingDiskTransfer);
    pendingDiskTransfer = nullptr;
    w();
  }
}
