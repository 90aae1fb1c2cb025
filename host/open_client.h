#pragma once
// `pt --open FILE...` and `pt --wait FILE...` in the shell of a resident pt: the names go to
// it over its socket (both ends checked to run as this user) and the answer comes back. The
// exit code: 0 when done, 1 when a file could not be loaded (the editor's message on
// stderr), 2 when there is no resident pt of this user or it refused the request.
#include <string>
#include <vector>

#include "platform/host/open_request.h"

namespace ed {

int HandFilesToResident(OpenKind kind, const std::vector<std::string>& names);

}  // namespace ed
