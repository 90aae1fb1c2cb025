#pragma once
// The resident pt's side of `pt --open FILE...` and `pt --wait FILE...`, run in its shell: a
// caller connects to the socket of the resident marker, and when it runs as this user, its
// names (relative ones from its directory) become DOS names for the editor, which takes them
// when it next waits for a command or pops up. A caller of --open hears at once that its
// files are on their way; a caller of --wait hears when the user has left the editor or
// quit every file of its request, or when the files could not be loaded (the editor's error).
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/host/open_request.h"
#include "platform/host/resident_marker.h"
#include "platform/pc.h"

namespace ed {

class OpenService {
 public:
  OpenService(Pc& pc, const ResidentMarker& marker);
  ~OpenService() { stop(); }
  OpenService(const OpenService&) = delete;
  OpenService& operator=(const OpenService&) = delete;

  // The socket is readable: serves the callers that connected. True when files were handed
  // to the editor (it is to come up, or to take them if it is up).
  bool serveCallers();
  // The editor has been left (Goback, its last file quit, or it left memory): the callers
  // waiting for files it took are done.
  void editorLeft();
  // The editor has left memory: every caller still waiting hears that it has gone; no more
  // are served.
  void stop();
  // Callers still waiting.
  size_t waiting() const { return waiters_.size(); }

 private:
  struct Waiter {
    int fd = -1;
    bool taken = false;  // the editor has the files
    OpenAnswer answer;
    std::set<uint16_t> files;
  };
  bool serve(int fd);
  void taken(uint16_t request, bool loaded, const std::string& message, const std::set<uint16_t>& files);
  void letGo(uint16_t file);
  void answer(int fd, const OpenAnswer& answer);

  Pc& pc_;
  const ResidentMarker& marker_;
  std::map<uint16_t, Waiter> waiters_;  // by the DOS request's number
  bool stopped_ = false;
};

}  // namespace ed
