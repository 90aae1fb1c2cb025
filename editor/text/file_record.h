#pragma once
// A file's record in the ring: its list of lines, the cursor's place in it, its name and marks.
// The current one is worked on as a copy in the data segment.
#include <cstdint>

#include "platform/far_ptr.h"

#pragma pack(push, 1)
struct FileRecord {
  FarPtr next;              // 0
  FarPtr prev;              // 4
  FarPtr companion;         // 8: the deleted-lines record, null for other kinds
  FarPtr head;              // 12: head of the line list
  FarPtr currentLine;       // 16
  int16_t lineNumber;       // 20
  int16_t columnInLine;     // 22
  int16_t lineCount;        // 24
  int16_t columnOnScreen;   // 26
  int16_t rowInWindow;      // 28
  int16_t horizontalScroll; // 30
  uint16_t physicalTabWidth;// 32
  uint16_t cursorTabWidth;  // 34
  uint16_t fileNumber;      // 36
  int16_t prevLine;         // 38
  int16_t prevColumn;       // 40
  int16_t prevRow;          // 42
  uint16_t scrapWidth;      // 44
  uint16_t kind;            // 46
  uint16_t scrapType;       // 48
  uint8_t scrapFlag;        // 50
  char name[100];           // 51
  uint8_t modified;         // 151
  uint8_t loaded;           // 152
  uint8_t partial;          // 153
  uint8_t newFile;          // 154
  uint8_t cLike;            // 155
  uint8_t readOnly;         // 156
};
static_assert(sizeof(FileRecord) == 157);
#pragma pack(pop)

enum RecordKind : uint16_t { kFileKind = 0, kScrapKind = 1, kCompanionKind = 2 };

namespace ed {
FileRecord& CurrentFile();   // the working copy
FarPtr CurrentFileRecord();  // the record in the ring it copies, null when there is none
}  // namespace ed

// The record a far pointer names, read through the working copy when it is the current one.
FileRecord& FileRecordAt(FarPtr record);
