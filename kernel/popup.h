#pragma once
// The hooks of the resident kernel and the pop-up: the hotkey, the moment DOS can be used,
// the interrupted program's state saved and restored around the editing loop.
#include <cstdint>
#include <optional>

#include "kernel/state.h"

namespace kernel {

// The hotkey that a key (scan code without the release bit, BIOS shift bits 0-3) is: the
// primary key (code 0) or an entry of the registered hotkey table; the shift keys must be
// exactly as given, scan 0 stands for any key.
std::optional<HotkeyTriple> MatchingHotkey(const Memory& m, const KernelState& s, uint8_t scan, uint8_t shift);

// The eight permanent hooks: previous vectors kept, the kernel's routines installed.
void InstallHooks(Kernel& k);
// True while every hooked vector still points into the kernel's segment.
bool HooksStillOurs(const Kernel& k);
void RestoreHookedVectors(Kernel& k);

// The IRET that INT 2Fh points at on a DOS without a multiplex handler.
FarPtr IretStub(Kernel& k);
// Puts the kernel's INT 1Bh, 23h and 24h handlers into the vector table.
void InstallPopupHandlers(Kernel& k);

// While it lives, a critical error of DOS fails the call without a word (the kernel's own
// handler, as during a pop-up); the handler before comes back at its end. The kernel's own
// files on a drive that takes none are a refusal to handle, not a message for the user.
class QuietCriticalErrors {
 public:
  explicit QuietCriticalErrors(Kernel& k);
  ~QuietCriticalErrors();
  QuietCriticalErrors(const QuietCriticalErrors&) = delete;
  QuietCriticalErrors& operator=(const QuietCriticalErrors&) = delete;

 private:
  Kernel& k_;
  FarPtr previous_;
};

// Seven falling tones, each held until the next timer tick.
void RefusalBeep(Kernel& k);

// While a pop-up is waited for, an idle PC wakes up for the ticks that count towards it.
void UpdateTickWants(Kernel& k);

// Whether DOS can be used now: no critical error, no disk or marked DOS call, InDOS 0 or 1.
bool DosSafe(const Kernel& k);

}  // namespace kernel
