/*
 * Calls a C++ routine on a Pc through an interrupt vector and through a far call, checking the
 * registers in both directions. The routine saves what it receives, then overwrites it with the
 * case's answer. The test compares the saved set with the input and the returned set with the
 * answer.
 */
#include "platform/int_call.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/host/headless_host.h"

namespace {

// The word registers in the order Regs declares them.
std::array<uint16_t, 9> Words(const Regs& r) {
  return {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.ds, r.es};
}

TEST(IntCallTest, EveryRegisterGoesInAndTheAnswerComesBack) {
  HeadlessHost host;
  Pc pc(host);
  CodeArea area{0x2000, 0, 0x100};
  constexpr uint8_t kVector = 0x60;

  const Regs in{.ax = HighLow(0x3D, 0x02), .bx = 0x2222, .cx = 0x3333, .dx = 0x4444,
                .si = 0x5555, .di = 0x6666, .bp = 0x7777, .ds = 0x8888, .es = 0x9999};
  EXPECT_EQ(in.ah(), 0x3D);
  EXPECT_EQ(in.al(), 0x02);

  struct Case {
    const char* what;
    bool farCall;
    Regs answer;
    uint16_t error;
  } cases[] = {
      {"INT, done", false,
       {.ax = 0x0101, .bx = 0x0202, .cx = 0x0303, .dx = 0x0404, .si = 0x0505, .di = 0x0606,
        .bp = 0x0707, .ds = 0x0808, .es = 0x0909, .cf = false, .zf = true},
       0},
      {"INT, carry", false, {.ax = 0x0005, .bx = 0xFFFF, .es = 0x1234, .cf = true, .zf = false}, 5},
      {"far call, done", true, {.ax = 0x0001, .dx = 0xABCD, .ds = 0x4321, .zf = true}, 0},
      {"far call, carry", true, {.ax = 0x00A2, .si = 0x0042, .cf = true}, 0x00A2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Regs seen;
    // INT pushes the flags as well as the return address, so its routine ends in IRET; a far call
    // pushes only the address and needs RETF to keep the stack balanced.
    FarPtr routine = pc.defineRoutine(area, c.farCall ? kRetfCode : kIretCode, [&](Regs& r) {
      seen = r;
      // The answer replaces the whole struct, so the incoming interrupt flag is carried across.
      bool iflag = r.iflag;
      r = c.answer;
      r.iflag = iflag;
    });
    Regs out;
    if (c.farCall) {
      out = FarCall(pc, routine, in);
    } else {
      pc.setVector(kVector, routine);
      out = IntCall(pc, kVector, in);
    }
    EXPECT_EQ(Words(seen), Words(in));
    EXPECT_FALSE(seen.cf);
    EXPECT_EQ(Words(out), Words(c.answer));
    EXPECT_EQ(out.cf, c.answer.cf);
    EXPECT_EQ(out.zf, c.answer.zf);
    // Carry decides: AX 0101h without it gives 0, AX 0005h with it gives 5.
    EXPECT_EQ(ErrorOf(out), c.error);
  }
}

}  // namespace
