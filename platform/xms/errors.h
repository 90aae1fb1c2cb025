/*
 * Gives the block pool and the driver functions one result type, so that a pool error passes
 * through dispatch() unchanged.
 */
#pragma once
// The error codes an XMS driver returns in BL (with AX = 0).
#include <cstdint>

namespace xms {

// The 8-bit base lets a value go into BL as it is; kNone doubles as the BL of a successful query.
enum Error : uint8_t {
  kNone = 0x00,
  kNotImplemented = 0x80,
  kVdiskDetected = 0x81,
  kA20Error = 0x82,
  kHmaMissing = 0x90,
  kHmaInUse = 0x91,
  kHmaTooSmall = 0x92,
  kHmaNotAllocated = 0x93,
  kA20StillEnabled = 0x94,
  kOutOfMemory = 0xA0,
  kOutOfHandles = 0xA1,
  kInvalidHandle = 0xA2,
  kInvalidSourceHandle = 0xA3,
  kInvalidSourceOffset = 0xA4,
  kInvalidDestHandle = 0xA5,
  kInvalidDestOffset = 0xA6,
  kInvalidLength = 0xA7,
  kInvalidOverlap = 0xA8,
  kParityError = 0xA9,
  kNotLocked = 0xAA,
  kLocked = 0xAB,
  kLockOverflow = 0xAC,
  kLockFailed = 0xAD,
  kSmallerUmb = 0xB0,
  kNoUmb = 0xB1,
};

}  // namespace xms
