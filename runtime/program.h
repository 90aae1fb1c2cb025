#pragma once
// A program built on the run time: its memory image, the run time's own data in its data
// segment, and the start-up that DOS enters.
//
// Image: PSP, code area (at PSP + 10h: DOS's entry stub, the critical-error record, the stubs
// of the run time's handlers, then the program's own stubs), data segment (initialised data,
// then zero-filled data, the run time's data at offset 0), stack at the top of the data
// segment, and for a program that puts its far heap inside its own block, the heap behind it.
//
// Nothing of the run time lives on the host stack or in host objects: a resident program is
// re-entered long after its main routine's host frames are gone, so `Program` is only a view
// of the segments and can be recreated from the data segment at any time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "platform/dos/dos.h"
#include "platform/pc.h"

namespace rt {

// Places in the code area (offsets in the code segment).
inline constexpr uint16_t kEntryStubBytes = 0x10;       // where DOS puts the program's entry
inline constexpr uint16_t kCriticalErrorRecord = 0x10;  // word: 0, or 0100h + driver error
inline constexpr uint16_t kInt23Stub = 0x12;
inline constexpr uint16_t kInt1BStub = 0x14;
inline constexpr uint16_t kInt24Stub = 0x16;
inline constexpr uint16_t kProgramCode = 0x20;          // the program's own stubs start here

inline constexpr char kAbnormalTermination[] = "Abnormal program termination";

// The run time's data at offset 0 of every program's data segment. The first part is
// initialised data of the load image; the rest starts as zeros in that image.
struct RuntimeData {
  // Initialised.
  Le16 stackSize;
  char abnormalText[32];  // the start-up's message for INT 21h AH=09h, ending in "$"
  // Recorded by the start-up.
  Le16 psp;
  Le16 codeSeg;
  Le16 programSize;      // paragraphs from the PSP to the top of the stack
  // Far heap.
  FarPtr heapHead;
  Le16 heapStart;      // segment
  Le16 heapEnd;        // segment behind the heap
  Le16 heapSize;       // paragraphs
  uint8_t statsStale;
  uint8_t reserved1;
  Le16 largestFree;      // paragraphs
  Le16 totalFree;        // paragraphs
  // The editor's handlers and the Ctrl-Break state.
  FarPtr savedInt23;
  FarPtr savedInt24;
  FarPtr savedInt1B;
  uint8_t breakFlag;
  uint8_t savedBreakState;
  // Keyboard.
  uint8_t keyBase;
  uint8_t altKeypadScanCode;
  // DTA.
  FarPtr savedDta;
};
static_assert(std::is_standard_layout_v<RuntimeData> && std::is_trivially_copyable_v<RuntimeData>);
static_assert(sizeof(RuntimeData) % 2 == 0);

// A view of a running program's segments.
class Program {
 public:
  // From the data segment: what the run time recorded there says where the rest lies.
  Program(Pc& pc, uint16_t dataSeg) : pc_(&pc), dataSeg_(dataSeg) {}

  Pc& pc() const { return *pc_; }
  Memory& mem() const { return pc_->mem; }
  uint16_t dataSeg() const { return dataSeg_; }
  uint16_t psp() const { return rt().psp; }
  uint16_t codeSeg() const { return rt().codeSeg; }
  RuntimeData& rt() const { return *pc_->mem.as<RuntimeData>(FarPtr(dataSeg_, 0)); }
  template <class Data>
  Data& dataAs() const {
    return *pc_->mem.as<Data>(FarPtr(dataSeg_, 0));
  }
  FarPtr data(uint16_t offset) const { return FarPtr(dataSeg_, offset); }
  FarPtr code(uint16_t offset) const { return FarPtr(codeSeg(), offset); }

 private:
  Pc* pc_;
  uint16_t dataSeg_;
};

// What a program declares about itself. Its data is a POD struct laid over the data segment
// whose first member is RuntimeData: initialised data in [0, initialisedBytes), zero-filled
// data in [initialisedBytes, dataBytes).
struct ProgramDescriptor {
  std::string name;            // "PUPDATE.EXE"
  uint16_t codeBytes = 0;      // the program's own stubs, from kProgramCode on
  uint16_t initialisedBytes = sizeof(RuntimeData);
  uint16_t dataBytes = sizeof(RuntimeData);
  uint16_t stackBytes = 2048;
  // Writes the program's initialised data behind the run time's (the load image).
  std::function<void(Memory&, uint16_t dataSeg)> loadData;
  // The main routine; its result is the exit code.
  std::function<int(Program&)> main;
  std::string hostFile;  // what Z:\name reads as
};

// Declares a program whose data segment is the struct Data, zero-filled from zeroFrom on.
template <class Data>
ProgramDescriptor describeProgram(std::string name, uint16_t codeBytes, size_t zeroFrom,
                                  uint16_t stackBytes) {
  static_assert(std::is_standard_layout_v<Data> && std::is_trivially_copyable_v<Data>);
  static_assert(offsetof(Data, rt) == 0);
  static_assert(sizeof(Data) < 0xF000);
  ProgramDescriptor d;
  d.name = std::move(name);
  d.codeBytes = codeBytes;
  d.initialisedBytes = uint16_t(zeroFrom);
  d.dataBytes = uint16_t(sizeof(Data));
  d.stackBytes = stackBytes;
  return d;
}

// Paragraphs of the code area and of the load image (code area and initialised data).
uint16_t codeParagraphs(const ProgramDescriptor& d);
uint16_t loadParagraphs(const ProgramDescriptor& d);

// The program as DOS runs it from drive Z:. Its entry is the start-up: it records the PSP,
// checks that the data and stack fit ("Abnormal program termination", exit code 3), shrinks
// the block to the program, sets SS:SP, zeroes the zero-filled data, calls main and exits with
// its result.
dos::NativeProgram nativeProgram(const ProgramDescriptor& d);

// Ends the program with INT 21h AH=4Ch.
[[noreturn]] void Exit(const Program& p, uint8_t code);

}  // namespace rt
