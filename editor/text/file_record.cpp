#include "editor/text/file_record.h"

#include "editor/base/editor.h"

FileRecord& FileRecordAt(FarPtr record) {
  return record == ed::CurrentFileRecord() ? ed::CurrentFile() : ed::Far<FileRecord>(record);
}
