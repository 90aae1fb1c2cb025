#pragma once
// The kernel's resident data. It sits at the front of the kernel, in the program's code
// segment right behind the run time's stubs (kKernelOffset), and stays in memory with the PSP
// when the rest of the program is given back to DOS. Every hook finds it from its own code
// segment, as a resident program finds its data through CS.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kernel/service.h"
#include "platform/far_ptr.h"
#include "platform/int_call.h"
#include "platform/little_endian.h"
#include "platform/pc.h"
#include "runtime/program.h"

namespace kernel {

// Bits of the state word.
inline constexpr uint16_t kPopupRequested = 0x0001;
inline constexpr uint16_t kRequestedByProgram = 0x0002;
inline constexpr uint16_t kPoppedUp = 0x0004;
inline constexpr uint16_t kBusy = 0x0008;
inline constexpr uint16_t kPopupsEnabled = 0x0010;
inline constexpr uint16_t kBackgroundOnIdle = 0x0020;
inline constexpr uint16_t kBackgroundOnTick = 0x0040;
inline constexpr uint16_t kHotkeyTableRegistered = 0x0080;
inline constexpr uint16_t kHooksActive = 0x0200;
inline constexpr uint16_t kRemovalRequested = 0x0400;
inline constexpr uint16_t kCriticalRedirect = 0x0800;
inline constexpr uint16_t kGraphicsProtocol = 0x1000;
inline constexpr uint16_t kRefuseInDos = 0x2000;

// Busy bits and handler bits of the state block.
inline constexpr uint8_t kBusyDisk = 0x04;
inline constexpr uint8_t kBusyDos = 0x08;
inline constexpr uint8_t kRunning16 = 0x10;
inline constexpr uint8_t kRunning28 = 0x20;
inline constexpr uint8_t kRunning08 = 0x40;
inline constexpr uint8_t kRunning1C = 0x80;

// Swap media.
inline constexpr uint8_t kMediumAuto = 0;
inline constexpr uint8_t kMediumDisk = 1;
inline constexpr uint8_t kMediumEms = 2;
inline constexpr uint8_t kMediumXms = 3;
inline constexpr uint8_t kMediumNone = 4;

// The eight permanent hooks, in the order of their saved vectors.
inline constexpr uint8_t kHookedVectors[8] = {
    vec::kTimerIrq, vec::kKeyboardIrq, vec::kDisk,    vec::kKeyboard,
    vec::kUserTick, vec::kDos,         vec::kDosIdle, vec::kMultiplex};
enum HookIndex { kHook08, kHook09, kHook13, kHook16, kHook1C, kHook21, kHook28, kHook2F };

// The vectors that the pop-up's own handlers take over while the editor runs.
inline constexpr uint8_t kPopupVectors[3] = {vec::kCtrlBreak, vec::kCtrlC, vec::kCriticalError};

inline constexpr size_t kShellPlanBytes = 100;
inline constexpr size_t kExecBlockBytes = 14;
inline constexpr uint8_t kExecNone = 0;
inline constexpr uint8_t kExecRunning = 2;
inline constexpr size_t kMouseStateBytes = 600;
inline constexpr size_t kBannerCells = 26;

struct KernelOptions {
  uint8_t swapMethod;       // 0 automatic, 1 disk, 2 EMS, 3 XMS, 4 none
  uint8_t typingPace;
  uint8_t hotkeyShiftMask;  // BIOS shift bits: 1 right Shift, 2 left Shift, 4 Ctrl, 8 Alt
  uint8_t hotkeyScanCode;
  char swapDirectory[64];
  char sessionName[8];      // the name part of this session's swap files, "PelmaTSR" when empty
};

struct HotkeyTriple {
  uint8_t scan, shift, code;
};
// The kernel's own hotkey table: the editor's hotkey, and room for one that types the copy file.
inline constexpr size_t kHotkeySlots = 2;

// One typing job at a time (service 33, the switch key, a chunk of the copy file).
struct TypingJob {
  Le16 count;         // keys left
  FarPtr data;        // the next one
  uint8_t pace;       // 0, 1 a key a tick; 2 and above as many as the buffer takes; 3 the single slot
  uint8_t format;     // 0 key words, else characters
  uint8_t countdown;  // ticks of an empty buffer left before the copy file's next chunk
  uint8_t cancelled;  // by the hotkey; told by the next TypeKeys or pop-up
};
inline constexpr size_t kCopyChunkBytes = 256;
inline constexpr size_t kCopyFileNameBytes = 10;

// What service 4 points at.
struct StateBlock {
  uint8_t one;
  uint8_t inDosAtPopup;
  uint8_t tick;        // counts ticks, skipping 0; a pop-up starts only above 3
  uint8_t diskAccess;
  uint8_t busy;        // kBusyDisk, kBusyDos
  uint8_t handlers;    // kRunning16 ...
  uint8_t dosMajor;
  uint8_t idleTick;
  FarPtr inDos;
  FarPtr criticalError;
};

// What service 1 points at.
struct IdentityBlock {
  char id[8];
  Le16 instance;  // kernels of the family in front of this one on INT 2Fh
};

// The standard move structure of XMS function 0Bh.
struct XmsMove {
  Le32 length;
  Le16 sourceHandle;
  Le32 sourceOffset;
  Le16 destHandle;
  Le32 destOffset;
};

struct KernelState {
  KernelOptions options;
  HotkeyTriple hotkeys[kHotkeySlots];  // registered at going resident with the editor's alone
  uint8_t primaryScan, primaryShift;
  Le16 flags;                // the state word
  StateBlock block;
  IdentityBlock identity;
  uint8_t alwaysZero;            // the critical-error flag where DOS has none to find
  uint8_t popupCode;
  uint8_t triggerScan;
  uint8_t refusals;
  Le16 statusWord;           // kStatusUnsaved, kStatusNoInput
  Le16 editorSS, editorSP, editorDS;
  Le16 psp;
  Le16 totalParagraphs, residentParagraphs;
  Le16 regionSeg, regionParagraphs;
  FarPtr hotkeyTable;
  uint8_t hotkeyCount;
  uint8_t int2fWasNull;
  FarPtr previous[8];            // the vectors the permanent hooks chain to
  FarPtr criticalRedirect;

  // The interrupted program, saved for the length of a pop-up.
  Le16 programSS, programSP;
  FarPtr programDta;
  Le16 programPsp;
  Le16 programError[3];      // AX, BX, CX of function 59h
  Le16 errorList[11];        // function 5D0Ah's list
  uint8_t programBreak, programVerify;
  uint8_t programMask, editorMask;
  FarPtr programVectors[3];      // of kPopupVectors
  FarPtr kernelDta;
  Le16 kernelPsp;
  Le16 popupSS, popupSP, serviceSS, serviceSP;

  // Video save-pointer: the kernel's copy of the table and its save area.
  FarPtr biosSavePointer;        // what 0040:00A8 held at going resident
  FarPtr rememberedSavePointer;  // what it held at the start of this pop-up
  uint8_t savePointerTable[28];
  uint8_t saveArea[256];
  Le16 videoSeg;

  // Graphics protocol and keyboard.
  uint8_t graphicsAllowed, switchPending, graphicsCountdown;
  uint8_t hercules;              // 0 not tested, 1 present, 2 absent
  uint8_t extendedKeyboard;
  Le16 singleSlotKey;
  Le16 switchKey;                // the key word the graphics protocol types

  // Typing keys, and the copy file typed a chunk at a time. Its read offset has 32 bits: a
  // file longer than 64 KB is typed whole.
  TypingJob typing;
  uint8_t copyFileActive;
  Le32 copyFileOffset;
  char copyFileName[kCopyFileNameBytes];
  uint8_t copyChunk[kCopyChunkBytes];

  // Swapping.
  uint8_t medium;
  char swapName[80];
  uint8_t digitAt;               // index of the file digit in swapName
  char checkpointName[80];       // swap file 1, while a checkpoint replaces it
  LeS16 vectorHandle;          // -1 after a failed vector-file operation
  uint8_t vectorsInMemory;       // no vector file: the slots are kept below
  uint8_t mcbImage[16];
  Le16 emsFrame, emsHandle, emsPages, emsOpenHandles;
  uint8_t emsMajor;
  FarPtr xmsEntry;
  Le16 xmsHandles[2];        // the editor's image, the program's memory
  XmsMove move;
  uint8_t mouseSaving;
  Le16 mouseBytes;
  uint8_t bannerUp;
  Le16 bannerSaved[kBannerCells];
  uint8_t shellPlanPending;
  uint8_t shellPlan[kShellPlanBytes];
  FarPtr shellPlanAt;            // where the editor keeps its plan

  // A child program run from the editor.
  uint8_t execState;             // kExecNone, kExecRunning
  Le16 parentSeg;                // the command processor that started the program
  Le16 parentParagraphs;         // of its memory, kept in the save block during the child
  Le16 saveSeg, savePlanned;     // the save block and its planned size
  Le16 execSS, execSP;           // at the EXEC call
  LeS16 childFile;               // swap file 4, open while the child runs; -1 when closed
  uint8_t execBlock[kExecBlockBytes];
  char execTail[kExecTextBytes];
  char execPath[kExecTextBytes];
};

inline constexpr size_t kStretchBytes = 1024;
inline constexpr size_t kStackBytes = 200;
inline constexpr size_t kTimerStackBytes = 194;
inline constexpr size_t kHookCodeBytes = 64;
inline constexpr size_t kMemorySlotsBytes = 3 * pcmap::kVectorTableBytes;

struct ResidentArea {
  KernelState state;
  uint8_t hookCode[kHookCodeBytes];     // code bytes of the hooks and stubs
  // The INT 28h handler's code; during a swap it carries vector tables to and from the
  // vector file, as nothing of the pop-up runs then.
  uint8_t stretch[kStretchBytes];
  uint8_t memorySlots[kMemorySlotsBytes];  // the vector slots when there is no vector file
  uint8_t unused[kKernelBytes - sizeof(KernelState) - kHookCodeBytes - kStretchBytes -
                 kMemorySlotsBytes - 2 * kStackBytes - kTimerStackBytes - kMouseStateBytes];
  uint8_t serviceStack[kStackBytes];
  uint8_t popupStack[kStackBytes];
  uint8_t timerStack[kTimerStackBytes];
  uint8_t mouseState[kMouseStateBytes];  // the end of the resident part
};
static_assert(std::is_standard_layout_v<ResidentArea> && std::is_trivially_copyable_v<ResidentArea>);
static_assert(sizeof(ResidentArea) == kKernelBytes);
static_assert((kKernelOffset + offsetof(ResidentArea, mouseState) + kMouseStateBytes + 0x100) / 16 + 1 ==
              kResidentParagraphs);

// The kernel as a hook sees it: the PC and the kernel's code segment.
class Kernel {
 public:
  Kernel(Pc& pc, uint16_t cs) : pc_(&pc), cs_(cs) {}

  Pc& pc() const { return *pc_; }
  Memory& mem() const { return pc_->mem; }
  uint16_t cs() const { return cs_; }
  ResidentArea& area() const { return *pc_->mem.as<ResidentArea>(FarPtr(cs_, kKernelOffset)); }
  KernelState& s() const { return area().state; }
  // The far address of a byte of the resident area.
  FarPtr far(const void* inArea) const {
    auto off = static_cast<const uint8_t*>(inArea) - reinterpret_cast<const uint8_t*>(&area());
    return FarPtr(cs_, uint16_t(kKernelOffset + off));
  }

  bool flag(uint16_t bits) const { return (s().flags & bits) != 0; }
  void setFlags(uint16_t bits) { s().flags = uint16_t(s().flags | bits); }
  void clearFlags(uint16_t bits) { s().flags = uint16_t(s().flags & ~bits); }

 private:
  Pc* pc_;
  uint16_t cs_;
};

}  // namespace kernel
