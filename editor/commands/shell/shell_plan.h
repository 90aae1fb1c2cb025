#pragma once
// Running a child program from a pop-up. The editor's image covers memory that belongs to
// the interrupted program, and DOS's memory chain says the editor's block covers it all; so
// the memory above the kernel goes to swap file 4 for the child's run, and the chain is given
// the shape planned for it: the kernel's block, a save block and a small remainder block
// (both the program's), with the save block's rest free for the child.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/far_ptr.h"
#include "platform/little_endian.h"

// The plan, computed for the memory of the resident kernel; its first 12 bytes are the exec
// request the kernel's ExecProgram takes.
struct ShellPlan {
  Le16 saveSeg;              // the save block
  Le16 saveSize;             // its planned size (largest free block - 256)
  FarPtr path;               // the kernel's program path buffer
  FarPtr parameterBlock;     // the kernel's EXEC parameter block
  uint8_t remainderHeader[16];
  uint8_t saveHeader[16];
  uint8_t editorHeader[16];  // the program's block as the kernel alone
  uint8_t scratch[16];       // planning: the bytes at the split point; a run: the live header
  Le16 regionSeg;            // the save block's header: the first paragraph above the kernel
  Le16 regionLength;         // paragraphs written to swap file 4
  Le16 remainderSeg;         // the remainder's header (the split point)
  Le16 splitPoint;
  uint8_t reserved[16];
};
static_assert(sizeof(ShellPlan) == 100 && std::is_trivially_copyable_v<ShellPlan>);

inline constexpr size_t kProgramBytes = 101;  // COMSPEC's value, at most 100 characters
inline constexpr size_t kTailBytes = 100;
inline constexpr size_t kCommandBytes = 79;   // the answer to "Execute what:"
inline constexpr uint8_t kNoCedint = 0xFF;
inline constexpr uint8_t kMaxKeptCopies = 99;

struct ShellState {
  ShellPlan plan;
  char program[256];          // room for what the run time's GetEnv may copy
  uint8_t tail[kTailBytes];
  char command[kCommandBytes];
  char savedCommand[kCommandBytes];
  uint8_t multiplexStatus;    // what INT 2Fh E300h last answered other than 0
  uint8_t cedint;             // the CEDINT program's interrupt, kNoCedint for none
  FarPtr cedintStatus;        // its status byte
  uint8_t keptCedintStatus;
  // Recovery copies written before a child runs (the text is on disk while the editor's
  // memory is in swap file 4); they go again once the memory is back.
  uint8_t keptCopies[kMaxKeptCopies];
  uint8_t keptPlaces[kMaxKeptCopies];  // where each copy lies (the recovery copies' places)
  uint8_t keptCount;
};

namespace ed {
ShellState& Shell();  // in the data segment
}  // namespace ed

// The plan for the present memory layout; a far pointer to it (DX:AX of the far entry).
FarPtr PrepareShellPlan();

// Runs the program (a near path) with the DOS command tail (length byte, text, CR): 0 when
// it ran (whatever its exit code or EXEC's answer), 1 when the memory above the kernel could
// not be saved.
int RunProgram(const char* path, const uint8_t* tail);
