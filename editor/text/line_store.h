#pragma once
// The text of every file: a circular, doubly linked list of line records in far memory
// through a head record, and the current line buffer in which the cursor line is edited.
#include <cstdint>

#include "editor/text/file_record.h"
#include "editor/text/line_record.h"
#include "editor/text/tab_stops.h"
#include "platform/far_ptr.h"

inline constexpr uint16_t kLineBufferSize = 512;

struct LineBuffer {
  uint8_t text[kLineBufferSize];  // column k is text[k - 1]
  Le16 length;
  uint8_t dirty;
  uint8_t adjustBlock;  // line deletions adjust the block marks (on from start-up)
};

namespace ed {
LineBuffer& Line();  // in the data segment
}  // namespace ed

// Marks the file changed, and counts the change: a stored line written, added, removed or
// moved, or the file itself changed (its name, its file on disk).
void MarkModified(FileRecord& f);
// The changes counted so far (wrapping); the cursor line's buffer is not among them until it
// is written back. Who wants to know whether the text changed since a moment compares.
uint32_t TextEdits();

// All operate on the current file unless a record is named; texts are far.
FarPtr AllocLine(uint16_t length);  // null when memory ran out, which is reported
void FreeLine(FarPtr record);       // null is ignored
void UnlinkLine(FarPtr record);     // joins its neighbours, then frees it
// Writes the buffer back when dirty: in place while the rounded size stays, else into a new
// record; on the virtual line it appends a last line. False when memory ran out: the buffer
// then stays dirty, so the edit is written by the next commit that finds the memory.
bool CommitLine();
// On the virtual line the buffer becomes a real last line; elsewhere nothing happens.
bool MaterializeLine();
void LoadLine();  // the current record into the buffer (empty while the file is not loaded)
bool NextLine();  // moves only: neither commit nor load
bool PrevLine();
void HeadLine();  // line 0, on the head
bool GotoLineNumber(int16_t n);  // clamped to 1..count; true if the line changed
// Commit, move, load; a failed commit leaves the cursor and the buffer where they are (false).
bool LineDown();
bool LineUp();
bool MoveToLine(int16_t n);
bool InsertLineAfter(FarPtr text, uint16_t length);   // the cursor stays
bool InsertLineBefore(FarPtr text, uint16_t length);  // the cursor stays on its text
// A new line after another file's current line, which it becomes (UnKill and scrap buffers).
bool AppendLineTo(FarPtr fileRecord, FarPtr text, uint16_t length);
bool DeleteLine();  // false on the virtual line
void FreeAllLines();

void FreeAllLinesOf(FileRecord& file);  // the same for a named record
// The current line's stored text; on the head or the virtual line the line buffer, empty.
FarPtr CurrentLineText(uint16_t* length);
// The current line is a piece of a longer line that the load split: it goes on in the next
// line, and is written back without a line end between them. Any change of the pair (an edit
// of the piece, a line inserted behind it or the next one deleted) ends the piece.
bool CurrentLineGoesOn();
void EndPiece(FarPtr record);
// The cursor's line as a place to come back to: its number and record, right while no line
// is inserted or deleted and nothing is written back (a write-back may move the record).
struct LinePlace {
  int16_t number;
  FarPtr record;
};
LinePlace CurrentLinePlace();
// Back on the place, without walking the lines in between, and its line loaded.
void ReturnToLine(const LinePlace& place);

// A stored line as the line buffer shows it: into out (at most 512 bytes), returns the length.
// Tabs are expanded (ExpandTabStops) while TabsExpand is on; else the text is copied as it is.
uint16_t ExpandTabs(const uint8_t* text, uint16_t length, uint16_t tabWidth, uint8_t* out);
