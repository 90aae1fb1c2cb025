#pragma once
// The resident kernel's public face: what the editor and the host may use of it. Its resident
// data, its hooks and swapping stay inside the kernel.
//
// - The program image: where the kernel lies in the program's code segment, and the editor's
//   far entries behind it.
// - The INT 2Fh service (AX=5453h), as any program calls it.
// - The entries, called by the editor while it is present, with its program as the caller;
//   from then on the kernel reaches the editor only through the far entries at
//   kEditingLoopEntry and kShellPlanEntry and through the data segment and stack recorded here.
// - A resident kernel as the host running the PC watches it between interrupts.
#include <cstdint>

#include "platform/far_ptr.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "runtime/program.h"

namespace kernel {

// ---- The program image ----
// The kernel sits in the program's code segment right behind the run time's stubs. Resident
// part: PSP, the run time's stubs, the kernel up to its mouse-state buffer; with the PSP that is
// 549 paragraphs. Behind it (the swapped part) lie the editor's entries.
inline constexpr uint16_t kKernelOffset = rt::kProgramCode;
inline constexpr uint16_t kResidentParagraphs = 549;
// (kernel bytes + 256) / 16 + 1 = 549, counting the kernel from the start of the code segment.
inline constexpr uint16_t kKernelBytes = (kResidentParagraphs - 1) * 16 - 0x100 - kKernelOffset;
// The code segment lies 10h paragraphs behind the PSP; the swapped region starts here.
inline constexpr uint16_t kSwappedPartOffset = (kResidentParagraphs - 0x10) * 16;
// The editor's far entries that the kernel calls, at the start of the swapped part.
inline constexpr uint16_t kEditingLoopEntry = kSwappedPartOffset;
// The plan for child programs is asked for after the program has shrunk to its kernel, when
// the first paragraph of the swapped part has become the header of the free memory: its
// entry lies in the second.
inline constexpr uint16_t kShellPlanEntry = kSwappedPartOffset + 0x10;
inline constexpr uint16_t kEditorStubBytes = 0x20;
// The code area from the program's own stubs on, as the program descriptor counts it.
inline constexpr uint16_t kCodeBytes = kSwappedPartOffset + kEditorStubBytes - rt::kProgramCode;

// ---- The INT 2Fh service ----
inline constexpr char kId[] = "PelmaTSR";
inline constexpr uint16_t kServiceAx = 0x5453;
// Functions (BX) that others ask for; CX is the instance word, but for the installation check.
inline constexpr uint16_t kInstallationCheck = 0;  // DS:SI the id: AX FFFFh, CL the instance
inline constexpr uint16_t kGetIdentity = 1;        // ES:BX the identity block
inline constexpr uint16_t kRequestUninstall = 18;
inline constexpr uint16_t kGetInfo = 32;           // ES:DI a code word, the answer word behind
inline constexpr uint16_t kSetHotkeyTable = 5;     // DS:SI the table of triples, DL their count
inline constexpr uint16_t kTypeKeys = 33;          // SI keys at ES:DI, DL the pace, DH the format
inline constexpr uint16_t kRequestPopup = 34;      // DI the pop-up code
// What service 32 answers: the version, or 1 while the editor's files hold unsaved changes.
inline constexpr uint16_t kInfoVersion = 0;
inline constexpr uint16_t kInfoUnsavedChanges = 1;
// Pop-up codes (service 34, the hotkey table): 1 opens the editor; 2, asked by a program
// whose session ends, has the editor keep its unsaved text on disk, with no screen; 4, asked
// by a program whose shell has ended while the editor's files hold unsaved changes, opens the
// editor saying so. Any other code types the copy file, PELMA.CPY, into the program in the foreground: 3 is the
// typing hotkey's, 99h the kernel's own when a chunk has been typed and the next one is due.
inline constexpr uint8_t kPopupEditor = 1;
inline constexpr uint8_t kPopupKeepText = 2;
inline constexpr uint8_t kPopupTypeCopyFile = 3;
inline constexpr uint8_t kPopupShellEnded = 4;
inline constexpr uint8_t kPopupNextChunk = 0x99;

// Service 37 (Checkpoint), asked by the editor while it is up and its keys pause: the
// editor's image as it is now is written as swap file 1 (with EMS and XMS too), through a
// file of its own that replaces the image before only once it is whole on disk. DX 1: the
// editor is leaving, and only where the swap-out writes no image of its own is one written.
// AX: one of the answers below; on a failure the image before is kept as it was.
inline constexpr uint16_t kCheckpoint = 37;
inline constexpr uint16_t kCheckpointDone = 0;
inline constexpr uint16_t kCheckpointNoPlace = 1;   // the swap directory takes no file now
inline constexpr uint16_t kCheckpointDiskFull = 2;  // the disk took only part of the image
inline constexpr uint16_t kCheckpointWriteError = 3;  // the disk failed, or the image could not be put in place
inline constexpr uint16_t kCheckpointNotUp = 4;     // asked while the editor is not in

// Every swap file's name matches this pattern: they hold the user's text, so the host keeps
// them private to the user. A session's files are its name part (kernel option 5, such as
// "PELMA000") with the extensions SW0 (the session's lock, which names its owner) to SW4.
inline constexpr char kSwapFilePattern[] = "PELMA???.SW?";
inline constexpr size_t kSessionNameBytes = 8;

// ---- The entries ----
// The kernel's initialised data as the program file brings it.
void LoadKernelImage(Memory& m, uint16_t codeSeg);

// Called by the editor with its own program.
void SetEditorStack(const rt::Program& p, uint16_t ss, uint16_t sp);
uint16_t CheckResident(const rt::Program& p);                   // 0xFFFF when a copy answered
void SetKernelOption(const rt::Program& p, int index, FarPtr value);
void GoResident(const rt::Program& p, uint16_t paragraphs);     // returns only on failure
void RequestPurge(const rt::Program& p);
// The status word: kStatusUnsaved while files hold unsaved changes (what service 32 tells),
// kStatusNoInput once the host's keys have ended for good, so that the editor cannot be
// brought up again to save anything.
inline constexpr uint16_t kStatusUnsaved = 1;
inline constexpr uint16_t kStatusNoInput = 2;
void SetStatusWord(const rt::Program& p, uint16_t word);
// Service 37 for the editor: one of the kCheckpoint answers.
uint16_t CheckpointEditor(const rt::Program& p, bool leaving);

// ---- Child programs, run from the editor while it is popped up ----
// Service 36 (ExecProgram): ES:SI the exec request (the save block's segment and planned
// size, far pointers to the program path and the EXEC parameter block). AX: the child's
// return code as function 4Dh gives it, or FF00h + DOS's error code when EXEC failed.
inline constexpr uint16_t kExecProgram = 36;
inline constexpr size_t kExecTextBytes = 132;
// The kernel's buffers that the editor fills for the EXEC call.
struct ChildBuffers {
  FarPtr parameterBlock;  // 14 bytes: environment, tail, FCB 1, FCB 2
  FarPtr tail;            // kExecTextBytes each
  FarPtr path;
};
ChildBuffers ChildExecBuffers(const rt::Program& p);
// Writes the memory the child will use (seg, paragraphs) to swap file 4, with the banner up.
// False when the file could not be made or written whole; then there is no file.
bool SaveMemoryForChild(const rt::Program& p, uint16_t seg, uint16_t paragraphs);
// Runs the child through service 36 and reads the memory back from swap file 4, which goes.
// False when the file could not be deleted. Memory that cannot be read back whole is never
// returned to: the PC stops with a message (the editor keeps its text on disk before).
bool RunChildAndRestore(const rt::Program& p, FarPtr request, uint16_t seg, uint16_t paragraphs);

// ---- A resident kernel seen from the host ----
// Found once through service 1; then read where the host decides what the terminal's keys
// and screen are for (its key tap, its waits), without a call into the PC.
class ResidentKernel {
 public:
  // The kernel that answers to this instance word now.
  ResidentKernel(Pc& pc, uint16_t instance);

  // The editor is up.
  bool poppedUp() const;
  // A pop-up has been asked for and has not come yet.
  bool popupRequested() const;
  // Whether a key (scan code without the release bit, BIOS shift bits 0-3) is one of its
  // hotkeys: the primary key or an entry of the registered hotkey table.
  bool isHotkey(uint8_t scan, uint8_t shift) const;

  // Registers (service 5) the kernel's table of two hotkeys: the editor's, and this one
  // (scan code, BIOS shift bits), which types the copy file.
  void registerTypingHotkey(uint8_t scan, uint8_t shift);

 private:
  Pc* pc_;
  uint16_t instance_;
  FarPtr state_;  // the kernel's resident data
};

}  // namespace kernel
