#pragma once
// What a host command hands its DOS program: the host's arguments as a DOS command tail.
#include <functional>
#include <string>
#include <vector>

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

// Names handed over from elsewhere (`pt --open`) as the blank-separated DOS names of a file
// list: a relative name is from directory (the caller's, absolute), and each is mapped as
// the tail's names are. A name that lies on no drive, or would not stand as one word, is
// refused with a message in error.
bool dosNamesFrom(dos::FileSystem& files, const std::string& directory,
                  const std::vector<std::string>& names, std::string& list, std::string& error);
