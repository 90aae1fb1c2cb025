#pragma once
// The status codes an expanded memory manager returns in AH.
#include <cstdint>

namespace ems {

enum Status : uint8_t {
  kOk = 0x00,
  kInternalError = 0x80,
  kInvalidHandle = 0x83,
  kUndefinedFunction = 0x84,
  kNoMoreHandles = 0x85,
  kContextError = 0x86,          // a saved page map still belongs to the handle
  kMoreThanTotal = 0x87,         // more pages than the manager has
  kMoreThanFree = 0x88,          // more pages than are unallocated
  kZeroPages = 0x89,
  kLogicalPageOutOfRange = 0x8A,
  kPhysicalPageOutOfRange = 0x8B,
  kSaveAreaFull = 0x8C,
  kContextAlreadySaved = 0x8D,
  kNoContextSaved = 0x8E,
  kUndefinedSubfunction = 0x8F,
  kUndefinedAttribute = 0x90,
  kFeatureNotSupported = 0x91,
  kOverlapMoved = 0x92,          // overlapping move done as asked
  kLengthBeyondHandle = 0x93,
  kConventionalOverlap = 0x94,
  kOffsetBeyondPage = 0x95,
  kRegionTooLong = 0x96,
  kExchangeOverlap = 0x97,
  kUndefinedMemoryType = 0x98,
  kAccessDenied = 0xA4,
  kNameNotFound = 0xA0,
  kNameExists = 0xA1,            // also: a search for the null name
  kWrapsPastOneMeg = 0xA2,
  kSourceArrayCorrupt = 0xA3,
};

}  // namespace ems
