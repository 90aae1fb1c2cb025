#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/far_ptr.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/pc_facts.h"
#include "platform/regs.h"

namespace bios { class Bios; }
namespace dos { class Dos; }

using NativeRoutine = std::function<void(Regs&)>;
using PortReader = std::function<uint8_t()>;
using PortWriter = std::function<void(uint8_t)>;

// Code bytes of the usual native routines.
inline constexpr uint8_t kIretCode[] = {0xCF};
inline constexpr uint8_t kRetfCode[] = {0xCB};

// A stretch of a segment where an owner places its routines' code bytes one after another.
struct CodeArea {
  uint16_t seg = 0;
  uint16_t next = 0;  // offset of the next free byte
  uint16_t end = 0;   // offset behind the area
};

// The 8259 interrupt controller: IRQ 0..7 on INT 08h..0Fh, ports 20h/21h.
struct Pic {
  uint8_t mask = 0;       // port 21h
  uint8_t inService = 0;  // set on delivery, cleared by an EOI (20h to port 20h)
  uint8_t pending = 0;
};

// The hosted PC: memory, vectors, native routines, ports, the interrupt controller and the
// hardware interrupts of the timer and keyboard, and the BIOS and DOS installed on it.
class Pc {
 public:
  explicit Pc(Host& host);
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  Memory mem;
  Host& host() { return host_; }

  // Interrupt vector table.
  FarPtr vector(uint8_t n) const { return mem.rfar(pcmap::VectorAt(n)); }
  void setVector(uint8_t n, FarPtr p) { mem.wfar(pcmap::VectorAt(n), p); }

  // The INT instruction: calls what vector n points at with the flags pushed and IF cleared;
  // the handler's regs.iflag becomes IF again on return, as IRET would have it.
  void Int(uint8_t n, Regs& r);
  // A far call to a routine (for the far entry points of drivers and the kernel).
  void callFar(FarPtr target, Regs& r);

  // Native routines: C++ code at a far address whose code bytes lie in memory there.
  void defineRoutineAt(FarPtr at, std::span<const uint8_t> code, NativeRoutine fn);
  FarPtr defineRoutine(CodeArea& area, std::span<const uint8_t> code, NativeRoutine fn);
  bool hasRoutine(FarPtr at) const;
  // Forgets the routines inside [start, end) (a program's memory that was given back).
  void removeRoutines(uint32_t start, uint32_t end);

  // I/O ports. Unmapped ports read FFh and ignore writes.
  void mapPort(uint16_t port, PortReader reader, PortWriter writer);
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);

  // The CPU's interrupt flag.
  bool interruptsEnabled() const { return if_; }
  void cli() { if_ = false; }
  void sti() { if_ = true; }
  // Stack registers, kept for the programs that switch stacks; the host stack does the work.
  uint16_t ss = 0, sp = 0;

  // Hardware interrupts. A device raises its line; the request is delivered at the next
  // point where the PC looks (an INT call, a port read, an idle wait) when IF is set, the line
  // is not masked and not in service.
  Pic pic;
  void raiseIrq(int irq) { pic.pending |= uint8_t(1u << irq); }
  void deliverHardwareInterrupts();

  // Timer: ticks at 18.2065 Hz counted from the host clock. Delivered lazily: whenever the PC
  // looks, every tick that came due since is raised (a long gap is shortened to a few ticks,
  // the BIOS counter still gets them all through pendingExtraTicks()).
  uint32_t takeExtraTicks();
  // While set, an idle wait wakes up for the next tick; otherwise idling costs nothing.
  bool wantTicks = false;

  // Keyboard controller: events from the host, one at a time at port 60h through IRQ 1.
  void pressKey(const KeyEvent& ev);
  const KeyEvent& currentKey() const { return currentKey_; }
  bool keysQueued() const { return !keyQueue_.empty(); }

  // Waits for the host (at most timeoutMs, -1 without limit; shortened to the next tick while
  // wantTicks) and delivers what came. False when the host will never deliver anything again.
  bool idle(int timeoutMs = -1);

  // Host disk work done by DOS inside an INT 13h call, so that a hook on INT 13h sees the
  // disk busy as on a real PC. The BIOS's INT 13h runs the pending transfer.
  void diskAccess(const std::function<void()>& work);
  std::function<void()> pendingDiskTransfer;
  // Whether the keyboard takes another key now (set by the BIOS: while its ring has room).
  // Until then the key waits in the queue: keys typed or pasted faster than the program
  // reads them are not lost.
  std::function<bool()> keyboardHasRoom;

  // Components.
  bios::Bios* bios() { return bios_.get(); }
  dos::Dos* dos() { return dos_.get(); }
  void setBios(std::unique_ptr<bios::Bios> b);
  void setDos(std::unique_ptr<dos::Dos> d);

  // A program bug that would hang or crash a real PC: reported and the process ends.
  [[noreturn]] void fault(const std::string& what);
  // The machine cannot go on (a program found its memory lost): the host gives its terminal
  // back, the message goes to standard error, and the process ends with code 2.
  [[noreturn]] void halt(const std::string& message);

 private:
  struct Routine {
    std::vector<uint8_t> code;
    NativeRoutine fn;
  };
  void dispatch(FarPtr target, Regs& r, int intNumber);  // -1 for a far call
  void pollTimer();
  void feedNextKey();

  Host& host_;
  bool if_ = true;
  bool delivering_ = false;
  std::map<uint32_t, Routine> routines_;
  std::unordered_map<uint16_t, std::pair<PortReader, PortWriter>> ports_;
  uint64_t clockStart_ = 0;
  uint64_t ticksRaised_ = 0;
  uint32_t extraTicks_ = 0;
  std::deque<KeyEvent> keyQueue_;
  KeyEvent currentKey_;
  std::unique_ptr<bios::Bios> bios_;
  std::unique_ptr<dos::Dos> dos_;
};
