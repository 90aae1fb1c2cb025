// INT 11h, 12h, a minimal INT 15h, and the handlers a program may chain to or replace.
#include "platform/bios/bios.h"

namespace bios {

namespace {
// System configuration table (INT 15h AH=C0h): length, model, submodel, revision, features.
constexpr uint16_t kConfigTable = 0xE6F5;
constexpr uint8_t kConfigBytes[] = {0x08, 0x00, 0xFC, 0x01, 0x00, 0x60, 0x00, 0x00, 0x00, 0x00};
}  // namespace

void Bios::installMisc() {
  pc_.mem.write(FarPtr(pcmap::kBiosSeg, kConfigTable).linear(), kConfigBytes, sizeof kConfigBytes);
  hook(vec::kEquipment, [this](Regs& r) { r.ax = bdaWord(bda::kEquipment); });
  hook(vec::kMemorySize, [this](Regs& r) { r.ax = bdaWord(bda::kMemorySize); });
  hook(vec::kSystem, [this](Regs& r) { int15(r); });
  // Print screen, Ctrl-Break and the user tick: nothing until a program hooks them.
  hook(vec::kPrintScreen, [](Regs&) {});
  hook(vec::kCtrlBreak, [](Regs&) {});
  hook(vec::kUserTick, [](Regs&) {});
}

void Bios::int15(Regs& r) {
  switch (r.ah()) {
    case 0x4F:  // keyboard intercept: the scan code passes unchanged
      r.cf = true;
      return;
    case 0x88:  // extended memory belongs to the XMS driver
      r.ax = 0;
      r.cf = false;
      return;
    case 0x90:  // device busy / interrupt complete: nobody waits for them
    case 0x91:
      r.ah() = 0;
      r.cf = false;
      return;
    case 0xC0:
      r.es = pcmap::kBiosSeg;
      r.bx = kConfigTable;
      r.ah() = 0;
      r.cf = false;
      return;
    default:
      r.ah() = 0x86;
      r.cf = true;
      return;
  }
}

}  // namespace bios
