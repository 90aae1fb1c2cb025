#pragma once
// How a pt started inside the shell of a resident pt finds it: the resident one listens on a
// stream socket in a directory of its own (0700) and names it in an environment entry its
// shell inherits; the socket takes a connection while that pt holds it. Over a connection
// the caller hands it files (`pt --open`, `pt --wait`); each end checks that the other runs
// as the same user.
#include <sys/types.h>

#include <string>

inline constexpr char kResidentSocketVariable[] = "PT_RESIDENT_SOCKET";

class ResidentMarker {
 public:
  ResidentMarker() = default;
  ~ResidentMarker() { remove(); }
  ResidentMarker(const ResidentMarker&) = delete;
  ResidentMarker& operator=(const ResidentMarker&) = delete;

  // Makes the socket; the directories of pts killed before they could remove theirs go
  // first. False, with the reason, when it cannot be made.
  bool create(std::string& error);
  // "PT_RESIDENT_SOCKET=path" for the shell's environment; empty without a socket.
  std::string environmentEntry() const;
  // Takes the socket and its directory away: the resident pt is gone.
  void remove();
  // The listening socket (readable when a caller connects), -1 without one.
  int listenFd() const { return fd_; }
  // The connection of a caller that is waiting (close-on-exec), -1 when none is.
  int acceptCaller() const;

  // Whether the environment names the socket of a pt that still holds it.
  static bool residentFound();
  // A connection to that pt; -1 with the reason when there is none.
  static int connectResident(std::string& error);

 private:
  int fd_ = -1;
  std::string dir_, path_;
};

// Whether the process at the other end of a connected socket runs as this user (the
// credentials the system recorded when it connected). False with a message that says whose
// it is.
bool peerIsUser(int fd, uid_t user, std::string& error);
