#pragma once
// How a pt started inside the shell of a resident pt finds it: the resident one binds a
// datagram socket in a directory of its own (0700) and names it in an environment entry
// its shell inherits; the socket answers a connect while that pt holds it.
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

  // Whether the environment names the socket of a pt that still holds it.
  static bool residentFound();

 private:
  int fd_ = -1;
  std::string dir_, path_;
};
