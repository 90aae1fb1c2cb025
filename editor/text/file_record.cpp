/*
 * Resolves a far pointer to the current record to its working copy, where edits are made, and
 * other pointers to far memory.
 */
#include "editor/text/file_record.h"

#include "editor/text/text_parts.h"
#include "editor/base/editor.h"

FileRecord& FileRecordAt(FarPtr record) {
  return record == ed::CurrentFileRecord() ? ed::CurrentFile() : ed::Far<FileRecord>(record);
}

namespace ed {
FileRingState& Files() { return seg::Text().files; }
FileRecord& CurrentFile() { return seg::Text().files.current; }
FarPtr CurrentFileRecord() { return seg::Text().files.currentRecord; }
}  // namespace ed
