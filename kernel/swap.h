#pragma once
// Swapping: the editor's image and the interrupted program's memory change places in the
// swapped region at every pop-up, through EMS, XMS or swap files; the interrupt vector table
// changes with them through the vector file.
#include <cstdint>

#include "kernel/state.h"

namespace kernel {

// Swap files (named as kSwapFilePattern says): 0 the session's lock (made by the editor
// before it goes resident), 1 the editor's image, 2 the program's memory, 3 the vector file,
// 4 a child's.
inline constexpr char kSessionLock = '0';
inline constexpr char kEditorImageFile = '1';
inline constexpr char kProgramFile = '2';
inline constexpr char kVectorFile = '3';
inline constexpr char kChildFile = '4';
// A checkpoint of the editor's image being written; it becomes swap file 1 once whole.
inline constexpr char kCheckpointFile = '5';
inline constexpr uint16_t kVectorFileBytes = 4096;

// The swap file name from the swap directory option; false when it does not begin with a
// drive letter, a colon and a backslash.
bool BuildSwapName(Kernel& k);
// The file's name with the given digit, as DS:DX for DOS.
FarPtr SwapFile(Kernel& k, char digit);

// Going resident: swap file 1 can be made in the swap directory, and the vector file is
// there. False when the directory takes no file (no disk medium, the slots stay in memory).
bool PrepareSwapFiles(Kernel& k);
// Chooses the medium and writes the editor's first image. False when the first image could
// not be written to the chosen medium.
bool ChooseMediumAndWrite(Kernel& k);

// Pop-up: the editor's image into the region, the program's memory out. False when that
// could not be done; then the region, the block header and the vectors are as they were.
bool SwapIn(Kernel& k);
// Pop-down. False when the editor's image could not be kept; then the editor is still in.
bool SwapOut(Kernel& k);

// Vector-table slots 0, 1, 2 of the vector file.
void SaveSlot(Kernel& k, int slot);
void LoadSlot(Kernel& k, int slot);

// The INT 28h handler's code bytes, which carry vector tables during a swap, as the program
// image has them (also when a transfer could not bring them back).
void RestoreStretchCode(Kernel& k);

// The editor's image on disk, while the editor is in and its session ends: it is not needed.
// With EMS or XMS that is the checkpoint.
void FreeEditorImage(Kernel& k);

// While the editor is in: the region as it is now becomes swap file 1, whatever the medium,
// so that a session killed while editing leaves its text. It is written to swap file 5,
// committed, and only then put in the place of the image before, in one step where DOS can
// (the hosted DOS's replace), so the image before stays whole until the new one is. Answers
// as service kCheckpoint does.
uint16_t WriteCheckpoint(Kernel& k);

// Removal: the medium and the vector file go.
void ReleaseMedium(Kernel& k);

// Writes or reads paragraphs from seg on an open file, in chunks DOS takes; closes the file.
bool WriteRegion(Kernel& k, uint16_t handle, uint16_t seg, uint16_t paragraphs);
// A read that ends early is a failure only when whole is asked for.
bool ReadRegion(Kernel& k, uint16_t handle, uint16_t seg, uint16_t paragraphs, bool whole = false);
// Swap files by digit: a new one (none may be there: no link is followed), one opened
// (DOS's open mode), one deleted. -1, false on failure.
int CreateNewSwapFile(Kernel& k, char digit);
int OpenSwapFile(Kernel& k, char digit, uint8_t mode);
bool DeleteSwapFile(Kernel& k, char digit);

// "PELMATSR v1.0 Swapping ..." over the first 26 cells of the screen, and the cells back.
void ShowBanner(Kernel& k);
void RemoveBanner(Kernel& k);

}  // namespace kernel
