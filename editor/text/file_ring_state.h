#pragma once
// The ring of file records as data: the current record's working copy, the counts, the scrap
// and work buffers, and the work areas of loading and saving. The operations on the ring
// belong to the model.
#include <cstdint>

#include "editor/text/file_record.h"
#include "platform/far_ptr.h"

// The loaded mark of a file record: the text has been read; its lines ended in LF alone, so
// that it is written back so; and it is UTF-8 (decoded on loading, encoded on saving).
inline constexpr uint8_t kLoadedFlag = 0x01;
inline constexpr uint8_t kLfOnlyFlag = 0x02;
inline constexpr uint8_t kUtf8Flag = 0x04;

struct FileRingState {
  FileRecord current;     // the current-file state: a copy of the current record
  FarPtr currentRecord;   // the record in the ring it is a copy of
  Le16 recordCount;
  Le16 fileCount;         // records of kind 0: the number of normal files
  Le16 scrapCount;
  Le16 lastFileNumber;
  char rememberedName[100];  // default answer of every file-name prompt
  FarPtr scrapBuffer;     // "++sys1++"
  FarPtr workBuffer;      // "++sys2++"
  char dosName[128];      // names handed to DOS (DS:DX) and its answers
  // Loading and saving.
  uint8_t carry[512];     // the unfinished last line of a read chunk; the small write buffer
  char tempPath[112];     // the save's temporary file, in the directory of the file
  char backupPath[112];
};

inline constexpr uint16_t kMaxFileName = 99;

namespace ed {
FileRingState& Files();  // in the data segment
}  // namespace ed
