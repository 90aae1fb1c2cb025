#pragma once
// What a host command hands its DOS program: the host's arguments as a DOS command tail.
#include <functional>
#include <string>

namespace dos { class FileSystem; }

// The host executable itself (for the programs of drive Z:).
std::string hostSelfPath(const char* argv0);

// The tail " word word ...": arguments for which isOption holds are taken as they are, the
// others are host paths turned into their DOS names. The program splits its tail at blanks and
// tabs, so an argument that would not stand as one word there (an empty one, a name with a
// blank that DOS cannot hold) is refused: it would shift the others, and another file than
// the one named could be opened or rewritten. A tail longer than DOS takes is refused too.
// False with a message in error.
bool buildCommandTail(dos::FileSystem& files, int argc, char** argv,
                      const std::function<bool(const std::string&)>& isOption, std::string& tail,
                      std::string& error);
