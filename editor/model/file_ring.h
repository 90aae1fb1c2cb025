#pragma once
// The ring of file records: the user's files, the scrap buffers and each file's companion
// that keeps its deleted lines. The current record is worked on as a copy in the data segment.
#include <cstdint>

#include "editor/text/file_ring_state.h"

// Ring operations; names are zero-terminated.
// A record linked in after the current one, which it becomes; a file comes with its
// companion. Needs a largest free far block above 2047 bytes. File number, or 0 after
// "Out of memory".
uint16_t AddRecord(const char* name, uint16_t kind);
// From the current record on, the record of exactly this name becomes current: its file
// number, or 0 (nothing changes; also when the current record could not be left).
uint16_t FindRecord(const char* name);
// FindRecord, else AddRecord; 0 when the name belongs to a record of the other sort (a file
// against a buffer), the previous record current again.
uint16_t FindOrAddRecord(const char* name, uint16_t kind);
// These, and every other change of the current record, refuse (false, nothing changes) while
// the cursor line holds an edit that could not be written back for want of memory.
bool SelectRecord(uint16_t fileNumber);
bool StepFile(int direction);  // 0 next, 1 previous: the next normal file, skipping buffers
// Drops the block if it lies there, frees the lines, head and record, windows leave the file;
// when it was current, the previous file (or record) becomes current.
void RemoveRecord(uint16_t fileNumber);
// Writes the name down in place; a directory becomes its "*.*". 0 exists, 1 missing, invalid
// or with wildcards, 2 picklist left.
int ResolveFileName(char* name);
inline constexpr int kNameExists = 0;
inline constexpr int kPicklistLeft = 2;
// Writes a name down as the ring keeps names (complete lower-case 8.3 path); false when it
// cannot be (too long, no such drive). out holds 100 bytes; in and out may be the same.
bool WriteDownFileName(const char* in, char* out);
// A written-down name of an existing directory becomes that directory's "*.*" (true).
bool ExpandDirectoryName(char* name);
// Leaving the current record: the line buffer written back, an unfinished block mark of the
// file dropped, the current-file state copied into its record. False, with nothing changed,
// when the line could not be written back (out of memory): the record must stay current.
bool SaveCurrentFile();
// The record becomes current: copied into the current-file state, its line loaded. The caller
// has saved the previous one (SaveCurrentFile).
void MakeRecordCurrent(FarPtr record);
// Tab widths and the C-like flag of the current record from its name's extension.
void ApplyExtensionSettings();
// Any normal file with its modified mark set (the current one included).
bool AnyFileModified();
// The normal files with unsaved changes, from the current one on: the names of up to max
// of them into names (valid until the ring changes), and how many there are.
uint16_t UnsavedFiles(const char** names, uint16_t max);
// A name from the command line joins the default answer of the file-name prompts, one blank
// apart, while the whole stays under 100 characters.
void RememberFileName(const char* name);
