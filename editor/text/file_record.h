#pragma once
// A file's record in the ring: its list of lines, the cursor's place in it, its name and marks.
// The current one is worked on as a copy in the data segment.
#include <cstdint>

#include "platform/far_ptr.h"

struct FileRecord {
  FarPtr next;              // 0
  FarPtr prev;              // 4
  FarPtr companion;         // 8: the deleted-lines record, null for other kinds
  FarPtr head;              // 12: head of the line list
  FarPtr currentLine;       // 16
  LeS16 lineNumber;         // 20
  LeS16 columnInLine;       // 22
  LeS16 lineCount;          // 24
  LeS16 columnOnScreen;     // 26
  LeS16 rowInWindow;        // 28
  LeS16 horizontalScroll;   // 30
  Le16 physicalTabWidth;    // 32
  Le16 cursorTabWidth;      // 34
  Le16 fileNumber;          // 36
  LeS16 prevLine;           // 38
  LeS16 prevColumn;         // 40
  LeS16 prevRow;            // 42
  Le16 scrapWidth;          // 44
  Le16 kind;                // 46
  Le16 scrapType;           // 48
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

enum RecordKind : uint16_t { kFileKind = 0, kScrapKind = 1, kCompanionKind = 2 };

namespace ed {
FileRecord& CurrentFile();   // the working copy
FarPtr CurrentFileRecord();  // the record in the ring it copies, null when there is none
}  // namespace ed

// The record a far pointer names, read through the working copy when it is the current one.
FileRecord& FileRecordAt(FarPtr record);
