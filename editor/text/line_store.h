#pragma once
// The text of every file: a circular, doubly linked list of line records in far memory
// through a head record, and the current line buffer in which the cursor line is edited.
#include <cstdint>

#include "platform/far_ptr.h"

#pragma pack(push, 1)
// Followed by the text: length bytes (bit 15 of length marks a fragment).
struct LineRecord {
  FarPtr next;
  FarPtr prev;
  uint16_t length;
};
static_assert(sizeof(LineRecord) == 10);

inline constexpr uint16_t kLineBufferSize = 512;
inline constexpr uint16_t kFragmentBit = 0x8000;

struct LineBuffer {
  uint8_t text[kLineBufferSize];  // column k is text[k - 1]
  uint16_t length;
  uint8_t dirty;
  uint8_t adjustBlock;  // line deletions adjust the block marks (on from start-up)
};
#pragma pack(pop)

// Bytes a record for n text bytes takes: the header and the text, in 8-byte units.
inline constexpr uint32_t LineRecordBytes(uint16_t n) {
  return (uint32_t(n & 0x7FFF) + 17) & 0xFFF8;
}

// Far text of a record.
inline FarPtr LineTextOf(FarPtr record) { return record.advanced(sizeof(LineRecord)); }

// All operate on the current file unless a record is named; texts are far.
FarPtr AllocLine(uint16_t length);  // null after "Out of memory"
void FreeLine(FarPtr record);
void UnlinkLine(FarPtr record);
bool CommitLine();
bool MaterializeLine();
void LoadLine();
bool NextLine();
bool PrevLine();
void HeadLine();
bool GotoLineNumber(int16_t n);
bool LineDown();
bool LineUp();
bool MoveToLine(int16_t n);
bool InsertLineAfter(FarPtr text, uint16_t length);
bool InsertLineBefore(FarPtr text, uint16_t length);
bool AppendLineTo(FarPtr fileRecord, FarPtr text, uint16_t length);
bool DeleteLine();
void FreeAllLines();
FarPtr LineText(bool block, uint16_t* length);

// Kinds for AdjustOtherWindows.
enum AdjustKind : uint8_t {
  kLinesInsertedAfter = 0,
  kLineDeleted = 1,
  kLineReplaced = 2,
  kLineInsertedAt = 3,
};
void AdjustOtherWindows(AdjustKind kind, FarPtr fileRecord, int16_t n);

// Tab expansion of the line buffer's rules: into out (at most 512 bytes), returns the length.
uint16_t ExpandTabs(const uint8_t* text, uint16_t length, uint16_t tabWidth, uint8_t* out);
