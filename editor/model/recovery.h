#pragma once
// Recovery copies: when the session ends with unsaved changes (the terminal hung up, the
// program was asked to end), the text of each changed file goes to a copy in the swap
// directory, PELMATSR.Rnn, with PELMATSR.Nnn beside it holding the file's name; a copy the
// disk did not take whole stays as PELMATSR.Pnn. None ever replaces a file that exists; the
// host keeps them readable by the user only. The next start says where the copies are.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

inline constexpr char kRecoveryCopyPattern[] = "PELMATSR.R??";
inline constexpr char kRecoveryNamePattern[] = "PELMATSR.N??";

// A copy of every normal file with unsaved changes, written without a screen or a
// question, in the swap directory or, when that takes no file, in T:\ or C:\; the number of
// copies written. At the session's end (no numbers asked for) a file kept whole counts as saved
// from then on, so that a second request keeps no second copy. Copies made as a precaution
// (numbers given, room for 99) leave the files' changed marks alone: the numbers and places of
// the copies made (whole or in part) go there, their count into *count.
uint16_t KeepUnsavedText(uint8_t* numbers = nullptr, uint8_t* places = nullptr,
                         uint8_t* count = nullptr);
// A copy of text that is not in the ring (a dead session's): a number claimed as for the
// others, its name file holding fileName, and write(handle, context) writing the text to the
// open copy, true when all of it is on disk. The number and place go to numbers[*count] and
// places[*count], *count grows, also when the copy failed (it is then to be dropped). True
// when the copy is whole.
using WriteCopyFn = bool (*)(uint16_t handle, void* context);
bool KeepTextOf(const char* fileName, WriteCopyFn write, void* context, uint8_t* numbers,
                uint8_t* places, uint8_t* count);
// Removes the copies of these numbers in these places, with their name files.
void DropRecoveryCopies(const uint8_t* numbers, const uint8_t* places, uint8_t count);


// At start-up: one line for each copy in the swap directory (and the places after it), with the name of the file it
// came from, printed as pieces of one line; a name file whose copy the user removed goes too.
void ReportRecoveryCopies(void (*printLine)(std::initializer_list<const char*> pieces));

// The file name a name file's bytes hold: its first line, when that is a plain name of
// printable ASCII characters (out holds 100 bytes). Its length, 0 when there is none.
size_t RecoveredName(const uint8_t* bytes, size_t n, char* out);
