/*
 * Carries one request to the resident pt and turns its reply into the exit code. The request is
 * encoded before connecting, so one that cannot be encoded never reaches the resident.
 */
#include "host/open_client.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

#include "platform/host/open_channel.h"
#include "platform/host/resident_marker.h"

namespace ed {

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "pt: %s\n", message.c_str());
  return 2;
}

}  // namespace

int HandFilesToResident(OpenKind kind, const std::vector<std::string>& names) {
  OpenRequest request;
  request.kind = kind;
  request.names = names;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return Fail("the working directory has no name");
  request.directory = cwd;
  std::string bytes, error;
  if (!encodeOpenRequest(request, bytes, error)) return Fail(error);
  int fd = ResidentMarker::connectResident(error);
  if (fd < 0) return Fail(error);
  // A socket someone else made is no place to leave the names, nor to take an answer from.
  if (!peerIsUser(fd, geteuid(), error)) {
    ::close(fd);
    return Fail("the resident pt is not this user's: " + error);
  }
  // The reply is read even after a failed send, since a refusal may already have come back; sent
  // then only picks the error text. The -1 sets no time limit, because a --wait answer comes only
  // once the user is done with the files.
  std::string reply;
  bool sent = sendMessage(fd, bytes);
  bool answered = receiveMessage(fd, kMaxAnswerBytes, -1, reply);
  ::close(fd);
  OpenAnswer answer;
  if (!answered || !parseOpenAnswer(reply, answer)) {
    return Fail(sent ? "the resident pt gave no answer" : "the resident pt did not take the request");
  }
  if (!answer.message.empty()) std::fprintf(stderr, "pt: %s\n", answer.message.c_str());
  return int(answer.outcome);
}

}  // namespace ed
