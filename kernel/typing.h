#pragma once
// Typing keys into the program in the foreground: a job of key words or characters that the
// timer feeds into the BIOS keyboard buffer (or the single-slot key) a few at a time, and the
// copy file, PELMA.CPY, typed a chunk at a time, each chunk read inside a pop-up.
#include <cstdint>

#include "kernel/state.h"

namespace kernel {

// Service 33 (TypeKeys): SI keys at ES:DI, DL the pace, DH the format (bit 7: go on with the
// copy file when done). AX: 0 taken, kTypingRefused (nothing to type, or a job runs),
// kTypingWasCancelled (the job before was cancelled by the hotkey; this one is not taken).
inline constexpr uint16_t kTypingRefused = 0xFFFF;
inline constexpr uint16_t kTypingWasCancelled = 0xF0F0;
void TypeKeys(Kernel& k, Regs& r);

// The same for the kernel's own keys: count keys at data, in the format given.
uint16_t AcceptTypingJob(Kernel& k, uint16_t count, FarPtr data, uint8_t pace, uint8_t formatByte);

// The key word a character is typed as (format bytes).
uint16_t TypedKeyWord(uint8_t ch);

// In the timer hook: as many keys as the pace and the buffer allow, then the countdown to
// the pop-up that reads the next chunk of the copy file.
void FeedTypedKeys(Kernel& k);

// Keys remain to be typed, or the next chunk of the copy file is due when they are taken.
bool TypingInProgress(const KernelState& s);
// The hotkey meanwhile: the job is dropped, and the next TypeKeys or pop-up hears of it.
void CancelTyping(Kernel& k);
// At the start of a pop-up: true when the hotkey cancelled typing, which ends the copy
// file's typing as well (the marker is cleared).
bool TakeTypingCancel(Kernel& k);

// Inside a pop-up: the copy file's next chunk read (from the current directory of the
// current drive) and typed; a missing file ends the typing without a word.
void TypeCopyFileChunk(Kernel& k);
bool CopyFileTyping(const KernelState& s);

}  // namespace kernel
