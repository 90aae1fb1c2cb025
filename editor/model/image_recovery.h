#pragma once
// The text of a session that ended without warning (killed, or the machine went down): the
// files its swap image holds with unsaved changes become recovery copies, as the session's
// own end would have written them, so that the next start names them like any copy. The
// image is read through as outside bytes (model/swap_image) and checked whole before any
// copy is made; the copies are all on disk before the image may go, and when any of them
// cannot be written, none is kept and the image stays.
#include <cstdint>

#include "editor/model/swap_image.h"

enum class ImageRecovery {
  kRecovered,       // every file with unsaved changes has its copy
  kNothingUnsaved,  // the image holds no unsaved text
  kOtherLayout,     // written by another version of pt: not read
  kDamaged,         // its records do not hold together: nothing taken
  kNotWritten,      // the copies could not be written (a full disk) or the image not read
};

// Recovers the image of this name (in the data segment), which the session's lock says
// came from origin; *copies gets the number of copies written.
ImageRecovery RecoverSwapImage(const char* imageName, const ImageOrigin& origin, uint16_t* copies);
