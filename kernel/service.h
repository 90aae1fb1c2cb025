#pragma once
// The resident kernel's services as the editor calls them. Until the kernel proper is part of
// the program, going resident runs one pop-up at once and the program ends when it is over.
//
// The kernel sits at the front of the program's code area, right behind the run time's stubs:
// its resident part (code and data up to its mouse-state buffer) takes, with the PSP, 549
// paragraphs. Its state lives there, in the code segment, so that it survives where the
// kernel survives. The editor's own stubs follow the kernel.
#include <cstdint>

#include "platform/far_ptr.h"
#include "platform/memory.h"
#include "runtime/program.h"

namespace kernel {

inline constexpr uint16_t kKernelOffset = rt::kProgramCode;
inline constexpr uint16_t kResidentParagraphs = 549;
// ((kernel bytes + 256) / 16 + 1 = 549, counting from the start of the code segment.
inline constexpr uint16_t kKernelBytes = (kResidentParagraphs - 1) * 16 - 0x100 - kKernelOffset;
// Where the editor's entries lie; the kernel far-calls them.
inline constexpr uint16_t kEditingLoopEntry = kKernelOffset + kKernelBytes;
inline constexpr uint16_t kEditorStubBytes = 0x10;

#pragma pack(push, 1)
struct KernelOptions {
  uint8_t swapMethod;       // 0 automatic, 1 disk, 2 EMS, 3 XMS, 4 none
  uint8_t typingPace;
  uint8_t hotkeyShiftMask;  // BIOS shift bits: 1 right Shift, 2 left Shift, 4 Ctrl, 8 Alt
  uint8_t hotkeyScanCode;
  char swapDirectory[64];
};

struct HotkeyTriple {
  uint8_t scan, shift, code;
};

struct KernelState {
  KernelOptions options;
  HotkeyTriple hotkey;
  uint16_t flags;        // the state word
  uint16_t statusWord;   // 1 while files hold unsaved changes
  uint16_t editorSS, editorSP, editorDS;
  uint16_t totalParagraphs;
  uint8_t id[8];         // identity block: "PelmaTSR" and the instance word
  uint16_t instance;
};
#pragma pack(pop)
static_assert(sizeof(KernelState) < kKernelBytes);

// Bits of the state word.
inline constexpr uint16_t kPopupRequested = 0x0001;
inline constexpr uint16_t kPoppedUp = 0x0004;
inline constexpr uint16_t kPopupsEnabled = 0x0010;
inline constexpr uint16_t kHooksActive = 0x0200;
inline constexpr uint16_t kRemovalRequested = 0x0400;
inline constexpr uint16_t kGraphicsProtocol = 0x1000;

// The kernel's initialised data as the program file brings it (the option defaults).
void LoadKernelImage(Memory& m, uint16_t codeSeg);
// The state of the kernel of the attached editor.
KernelState& State();

void SetEditorStack(uint16_t ss, uint16_t sp);
uint16_t CheckResident();                  // nonzero when a copy is resident already
void SetKernelOption(int index, FarPtr value);
uint16_t GoResident(uint16_t paragraphs);  // returns only on failure
void RequestPurge();
void SetStatusWord(uint16_t word);         // 1: files hold unsaved changes

}  // namespace kernel
