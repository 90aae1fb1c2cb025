#pragma once
// The ring of windows: creating and removing windows, the current window and its file, and
// the windows that follow a file leaving the ring.
#include <cstdint>

#include "editor/display/windows.h"
#include "editor/text/text_events.h"
#include "platform/far_ptr.h"

// A window of the ring: the working copy for the current one.
WindowRecord& WindowAt(FarPtr window);
// The ring runs downwards: the top window's previous one lies below it.
bool IsTopWindow(FarPtr window);
bool IsBottomWindow(FarPtr window);
// The current window's file becomes the current file, at the window's position.
void ActivateWindowFile();
// Takes a window out of the ring; the one below a top window, else the one above, gets its
// rows. A current window's neighbour becomes current (its file is the caller's business).
void RemoveWindow(FarPtr window);
// A zoomed window back to its rectangle, every window repainted.
void Unzoom();
// The current window takes the current file and its position.
void SavePosition();
// The working copy into the current ring record (after SavePosition), and back.
void StoreWindow();
void LoadWindow();
// A window linked in after the current one, which it becomes; 0 after "Out of memory".
int CreateWindow(int16_t left, int16_t top, int16_t right, int16_t bottom);
// The next (0) or previous (1) window becomes current, and its file with its position; false
// (nothing changes) while the cursor line's edit cannot be written back.
bool SwitchWindow(int direction);
// One window over the whole area.
void ResetWindows();
// The current window brought up to date: text typed on the virtual line becomes the file's
// last line, the cursor row comes inside the window for a full repaint, then it is painted.
void RefreshWindow();
// Paints every window in turn; the starting one is current again afterwards.
void RepaintAllWindows();
// Every window that shows the file is closed or given the previous normal file; the current
// window stays current while it exists. Called before the file's record goes.
void WindowsLeaveFile(uint16_t fileId);
// WindowsLeaveFile for a file about to leave the ring: a text listener.
void WindowsFollowRing(const TextEvent& event);
