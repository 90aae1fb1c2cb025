#pragma once
// Keys from the BIOS, giving DOS idle time while none is waiting.
#include <cstdint>

#include "platform/host.h"
#include "runtime/program.h"

namespace rt {

// The BIOS keyboard function base: 10h when enhanced functions are wanted and the BIOS
// reports an enhanced keyboard (0040:0096 bit 4), else 0; and the scan code that marks a
// character typed with Alt and the keypad.
void KeyboardInit(const Program& p, bool enhancedWanted, uint8_t altKeypadScanCode);
// True when a key waits; otherwise INT 28h is issued and the result is false.
bool KeyReady(const Program& p);
// The key word of the key waiting, left waiting; 0 when none waits (no idle call).
uint16_t PeekKey(const Program& p);
// Waits for a key and returns its key word (scan code high, character low). A grey key's E0h
// character becomes 0 unless its scan code is the Alt-keypad marker. 0 when the host's input
// has ended for good. woken, when given, runs before each sleep of the wait: at its start and
// each time a sleep ends without a key (a tick, its own time, or the host changed the PC's
// screen meanwhile); it answers how long the sleep may be at most, in milliseconds, or -1
// for as long as no key comes. A host that will bring nothing more ends such a sleep at once:
// woken then hears of it once more before the wait gives up.
uint16_t ReadKey(const Program& p, int (*woken)() = nullptr);
// Where the key ReadKey gave last came from: typed, or the text of a paste (the hosted
// BIOS's key service); typed on a BIOS without it.
KeyOrigin LastKeyOrigin(const Program& p);

}  // namespace rt
