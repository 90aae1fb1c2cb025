#pragma once
// A program's segments laid out by hand on a bare PC, for the run-time routines that need no
// DOS underneath.
#include <gtest/gtest.h>

#include "platform/host/headless_host.h"
#include "platform/pc.h"
#include "runtime/program.h"

class BareProgramTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kPsp = 0x0F00;
  static constexpr uint16_t kCode = kPsp + 0x10;
  static constexpr uint16_t kData = 0x1000;

  BareProgramTest() {
    rt::RuntimeData& rd = *pc.mem.as<rt::RuntimeData>(FarPtr(kData, 0));
    rd.psp = kPsp;
    rd.codeSeg = kCode;
  }

  HeadlessHost host;
  Pc pc{host};
  rt::Program program{pc, kData};
};
