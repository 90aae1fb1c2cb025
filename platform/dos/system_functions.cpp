// DOS system functions: vectors, date and time, version, Ctrl-Break and verify, InDOS,
// the list of lists, extended error, and the little national-language support DOS offers.
#include "platform/dos/dos.h"

namespace dos {

namespace {

// State of these functions in DOS's data segment.
constexpr uint16_t kBreakFlag = 0x03C0;
constexpr uint16_t kVerifyFlag = 0x03C1;
constexpr uint16_t kDbcsTable = 0x03C4;  // no lead-byte ranges: one terminating zero word

constexpr uint8_t kBootDrive = 3;  // C:
constexpr uint16_t kCodePage = 437;

// Upper case of code page 437: ASCII letters and the accented letters that have a capital.
uint8_t upperCase(uint8_t c) {
  if (c >= 'a' && c <= 'z') return uint8_t(c - 0x20);
  switch (c) {
    case 0x81: return 0x9A;  // u diaeresis
    case 0x82: return 0x90;  // e acute
    case 0x84: return 0x8E;  // a diaeresis
    case 0x86: return 0x8F;  // a ring
    case 0x87: return 0x80;  // c cedilla
    case 0x91: return 0x92;  // ae
    case 0x94: return 0x99;  // o diaeresis
    case 0xA4: return 0xA5;  // n tilde
    default: return c;
  }
}

uint16_t version(const Dos& dos) {
  return uint16_t(dos.config().versionMajor << 8 | dos.config().versionMinor);
}

void ctrlBreak(Dos& dos, Regs& r) {
  Memory& m = dos.pc().mem;
  uint32_t flag = dos.address(kBreakFlag);
  uint8_t major = dos.config().versionMajor;
  switch (r.al()) {
    case 0x00:
      r.dl() = m.rb(flag);
      break;
    case 0x01:
      m.wb(flag, r.dl() & 1);
      break;
    case 0x02: {
      uint8_t old = m.rb(flag);
      m.wb(flag, r.dl() & 1);
      r.dl() = old;
      break;
    }
    case 0x05:
      if (major < 4) {
        r.al() = 0xFF;
      } else {
        r.dl() = kBootDrive;
      }
      break;
    case 0x06:
      if (major < 5) {
        r.al() = 0xFF;
      } else {
        r.bl() = major;
        r.bh() = dos.config().versionMinor;
        r.dx = 0;  // revision 0, not in ROM nor in the HMA
      }
      break;
    default:
      r.al() = 0xFF;
      break;
  }
}

void extendedCountry(Dos& dos, Regs& r) {
  Memory& m = dos.pc().mem;
  if (version(dos) < 0x0400) {
    dos.fail(r, kErrInvalidFunction);
    return;
  }
  switch (r.al()) {
    case 0x20:
      r.dl() = upperCase(r.dl());
      break;
    case 0x21:
      for (uint32_t i = 0, at = FarPtr(r.ds, r.dx).linear(); i < r.cx; ++i) {
        m.wb(at + i, upperCase(m.rb(at + i)));
      }
      break;
    case 0x22:
      for (uint32_t at = FarPtr(r.ds, r.dx).linear(); m.rb(at) != 0; ++at) {
        m.wb(at, upperCase(m.rb(at)));
      }
      break;
    default:
      dos.fail(r, kErrInvalidFunction);
      return;
  }
  Dos::succeed(r);
}

void codePage(Dos& dos, Regs& r) {
  if (version(dos) < 0x031E) {
    dos.fail(r, kErrInvalidFunction);
    return;
  }
  if (r.al() == 0x01) {
    r.bx = kCodePage;
    r.dx = kCodePage;
    Dos::succeed(r);
  } else if (r.al() == 0x02 && r.bx == kCodePage) {
    Dos::succeed(r);
  } else {
    dos.fail(r, r.al() == 0x02 ? kErrFileNotFound : kErrInvalidFunction);
  }
}

}  // namespace

void installSystemFunctions(Dos& dos) {
  Dos* d = &dos;
  Pc* pc = &dos.pc();
  pc->mem.fill(dos.address(kDbcsTable), 0, 4);

  dos.setFunction(0x25, [pc](Regs& r) { pc->setVector(r.al(), FarPtr(r.ds, r.dx)); });
  dos.setFunction(0x35, [pc](Regs& r) {
    FarPtr v = pc->vector(r.al());
    r.es = v.seg;
    r.bx = v.off;
  });

  dos.setFunction(0x2A, [pc](Regs& r) {
    DateTime t = pc->host().localNow();
    r.cx = t.year;
    r.dh() = t.month;
    r.dl() = t.day;
    r.al() = t.weekday;
  });
  dos.setFunction(0x2C, [pc](Regs& r) {
    DateTime t = pc->host().localNow();
    r.ch() = t.hour;
    r.cl() = t.minute;
    r.dh() = t.second;
    r.dl() = t.hundredths;
  });
  // The clock is the host's; the PC may not set it.
  dos.setFunction(0x2B, [](Regs& r) { r.al() = 0xFF; });
  dos.setFunction(0x2D, [](Regs& r) { r.al() = 0xFF; });

  dos.setFunction(0x2E, [d, pc](Regs& r) { pc->mem.wb(d->address(kVerifyFlag), r.al() & 1); });
  dos.setFunction(0x54, [d, pc](Regs& r) { r.al() = pc->mem.rb(d->address(kVerifyFlag)); });

  dos.setFunction(0x30, [d](Regs& r) {
    r.al() = d->config().versionMajor;
    r.ah() = d->config().versionMinor;
    r.bx = 0xFF00;  // OEM: Microsoft, no serial number
    r.cx = 0;
  });
  dos.setFunction(0x33, [d](Regs& r) { ctrlBreak(*d, r); });

  dos.setFunction(0x34, [d](Regs& r) {
    r.es = pcmap::kDosSeg;
    r.bx = uint16_t(d->inDosAddress() - FarPtr(pcmap::kDosSeg, 0).linear());
  });
  dos.setFunction(0x52, [d](Regs& r) {
    FarPtr lol = d->listOfLists();
    r.es = lol.seg;
    r.bx = lol.off;
  });

  dos.setFunction(0x59, [d](Regs& r) {
    if (d->config().versionMajor < 3) {
      d->fail(r, kErrInvalidFunction);
      return;
    }
    const Dos::ExtendedError& e = d->extendedError;
    r.ax = e.code;
    r.bh() = e.errClass;
    r.bl() = e.action;
    r.ch() = e.locus;
  });
  // 5D0Ah: DS:DX points at the registers 59h gave (AX, BX, CX, ...), to put them back.
  dos.setFunction(0x5D, [d, pc](Regs& r) {
    if (d->config().versionMajor < 3 || r.al() != 0x0A) {
      d->fail(r, kErrInvalidFunction);
      return;
    }
    uint32_t at = FarPtr(r.ds, r.dx).linear();
    uint16_t bx = pc->mem.rw(at + 2);
    d->extendedError = Dos::ExtendedError{pc->mem.rw(at), uint8_t(bx >> 8), uint8_t(bx),
                                          uint8_t(pc->mem.rw(at + 4) >> 8)};
    Dos::succeed(r);
  });

  // 6300h: the double-byte lead table, which is empty.
  dos.setFunction(0x63, [d](Regs& r) {
    if (version(*d) < 0x0314 || r.al() != 0x00) {
      d->fail(r, kErrInvalidFunction);
      return;
    }
    r.ds = pcmap::kDosSeg;
    r.si = kDbcsTable;
    r.al() = 0;
    Dos::succeed(r);
  });
  dos.setFunction(0x65, [d](Regs& r) { extendedCountry(*d, r); });
  dos.setFunction(0x66, [d](Regs& r) { codePage(*d, r); });
}

}  // namespace dos
