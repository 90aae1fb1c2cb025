#pragma once
// DOS's memory blocks, program segment prefixes, environments and programs: functions 00h,
// 26h, 31h, 48h-4Dh, 50h, 51h, 58h and 62h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/proc_arena.h"

namespace dos {

// The program segment prefix, laid over memory at PSP:0000.
struct Psp {
  uint8_t int20[2];         // CD 20
  Le16 memoryTop;           // segment behind the program's block
  uint8_t reserved04;
  uint8_t callDos;          // 9A: far call to DOS's CP/M-style entry
  FarPtr callDosTarget;
  FarPtr terminateVector;   // INT 22h, 23h, 24h as they were when the program started
  FarPtr breakVector;
  FarPtr criticalVector;
  Le16 parent;
  uint8_t jft[20];          // job file table: system file numbers, FFh = closed
  Le16 environment;
  FarPtr stack;             // SS:SP saved at the last EXEC
  Le16 jftSize;
  FarPtr jftPointer;
  FarPtr previousPsp;
  uint8_t reserved3C[4];
  Le16 version;             // the version DOS reports to this program (major in the low byte)
  uint8_t reserved42[14];
  uint8_t dosCall[3];       // CD 21 CB
  uint8_t reserved53[9];
  uint8_t fcb1[16];
  uint8_t fcb2[20];
  uint8_t tailLength;
  uint8_t tail[127];        // the text, then CR
};
static_assert(std::is_standard_layout_v<Psp> && std::is_trivially_copyable_v<Psp>);
static_assert(sizeof(Psp) == 256);
static_assert(offsetof(Psp, parent) == 0x16 && offsetof(Psp, environment) == 0x2C);
static_assert(offsetof(Psp, jftPointer) == 0x34 && offsetof(Psp, dosCall) == 0x50);
static_assert(offsetof(Psp, fcb1) == 0x5C && offsetof(Psp, tailLength) == 0x80);

// Fills an unopened FCB (drive, 8-byte name, 3-byte extension, 4 zero bytes) from the
// file name at text[pos] as function 29h parses it with leading separators skipped; pos moves
// behind the name.
void parseFcb(const std::string& text, size_t& pos, uint8_t fcb[16]);
// The two FCBs a command processor gives a program: from the first two words of its tail.
void parseTailFcbs(const std::string& tailText, uint8_t fcb1[16], uint8_t fcb2[16]);

class Processes {
 public:
  explicit Processes(Dos& dos);

  // Builds the memory arena and the root command processor, and registers the functions.
  void install();

  // The command processor that owns the machine: its own parent, never ending.
  uint16_t rootPsp() const { return root_; }
  // Host-side scratch space inside the root's block (behind its PSP), for the host's EXEC
  // calls: kRootScratchBytes bytes.
  FarPtr rootScratch() const { return FarPtr(root_, 0x100); }
  static constexpr uint16_t kRootScratchBytes = 0x200;

  Arena& arena() { return arena_; }
  uint8_t strategy() const;

  // Ends the current program (type: 0 normal, 1 Ctrl-C, 2 critical error, 3 resident) and
  // unwinds to the EXEC that started it.
  [[noreturn]] void terminateCurrent(uint8_t code, uint8_t type);

 private:
  struct Ending;  // the unwinding of a program that ends
  void exec(Regs& r);
  uint16_t buildEnvironment(uint16_t source, const std::string& fullName, uint16_t& seg);
  void buildPsp(uint16_t psp, uint16_t blockParagraphs, uint16_t parent, uint16_t env);
  void finish(uint16_t psp, uint8_t code, uint8_t type);
  void keepResident(Regs& r);
  void memoryFunction(Regs& r);
  void strategyFunction(Regs& r);

  Dos& dos_;
  Arena arena_;
  uint16_t root_ = 0;
  CodeArea code_;
  FarPtr returnRoutine_;
  FarPtr cpmEntry_;
  // The programs whose EXEC is on the host stack, innermost last.
  std::vector<uint16_t> running_;
};

}  // namespace dos
