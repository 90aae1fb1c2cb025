#pragma once
// Where a file a message names lies on the host, for the user to find it there.

// " (/home/u/pelmatsr.r01)": the host path of the file the DOS name stands for, to follow the
// DOS name in a message, as the hosted DOS tells it; "" on another DOS or for a name on no
// drive of host directories, so that the message keeps the DOS name alone. Valid until the
// next call.
const char* HostPathNote(const char* dosName);
