#pragma once
// A process as a record that a later process can check: a session's files carry their
// owner's record, and a session whose owner no longer runs (killed, or the machine went down)
// left them behind. The record is one line of printable text:
//   "pid=1234 start=5678 boot=<boot id> uid=1000"
// start is the process's start time in clock ticks after boot, so a process id used again
// by another process does not pass for the owner; boot tells a record of an earlier boot.
#include <string>
#include <string_view>

namespace host_process {

// This process's record.
std::string ownerRecord();

// Whether the process a record names still runs. A record that cannot be read is taken as
// running: what it guards is then never touched.
bool ownerRuns(std::string_view record);

}  // namespace host_process
