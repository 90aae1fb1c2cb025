/*
 * Takes callers from the marker's socket, queues their names as DOS open requests and answers each
 * caller over its own descriptor. A --wait caller's descriptor stays in waiters_ under the
 * request's number until the listener's taken and letGo, or editorLeft or stop, settles it.
 * Answering closes the descriptor, so the entry has to go right after.
 */
#include "host/open_service.h"

#include <unistd.h>

#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/file_system.h"
#include "platform/dos/open_requests.h"
#include "platform/host/command_line.h"
#include "platform/host/open_channel.h"

namespace ed {

namespace {

// A caller that connects but does not send its request within this time is let go: the
// resident pt does not wait on it while the user works.
constexpr int kRequestTimeoutMs = 2000;

dos::OpenRequests& Requests(Pc& pc) { return pc.dos()->openRequests(); }

}  // namespace

OpenService::OpenService(Pc& pc, const ResidentMarker& marker) : pc_(pc), marker_(marker) {
  dos::OpenRequests::Listener listener;
  listener.taken = [this](const dos::OpenRequests::Outcome& outcome) {
    taken(outcome.request, outcome.loaded, outcome.message,
          std::set<uint16_t>(outcome.files.begin(), outcome.files.end()));
  };
  listener.letGo = [this](uint16_t file) { letGo(file); };
  Requests(pc_).setListener(std::move(listener));
}

void OpenService::stop() {
  if (stopped_) return;
  stopped_ = true;
  // The listener's callbacks capture this, so they are removed before the waiters go. The
  // destructor calls stop too, and stopped_ makes that second call do nothing.
  Requests(pc_).setListener({});
  for (auto& [request, waiter] : waiters_) {
    answer(waiter.fd, waiter.taken ? waiter.answer : OpenAnswer{OpenOutcome::kRefused, "the resident pt has left memory"});
  }
  waiters_.clear();
}

bool OpenService::serveCallers() {
  if (stopped_) return false;
  bool handed = false;
  for (;;) {
    int fd = marker_.acceptCaller();
    if (fd < 0) break;
    handed |= serve(fd);
  }
  return handed;
}

// Owns fd from here on: each path answers and closes it, or leaves it in waiters_. True only when
// names were queued.
bool OpenService::serve(int fd) {
  std::string error;
  if (!peerIsUser(fd, geteuid(), error)) {
    answer(fd, {OpenOutcome::kRefused, "refused by the resident pt: " + error});
    return false;
  }
  std::string bytes;
  if (!receiveMessage(fd, kMaxRequestBytes, kRequestTimeoutMs, bytes)) {
    answer(fd, {OpenOutcome::kRefused, "refused by the resident pt: the request is too long or came too late"});
    return false;
  }
  // A pt that only looked whether one is resident sends nothing.
  if (bytes.empty()) {
    ::close(fd);
    return false;
  }
  OpenRequest request;
  std::string list;
  if (!parseOpenRequest(bytes, request, error) ||
      !dosNamesFrom(pc_.dos()->files(), request.directory, request.names, list, error)) {
    answer(fd, {OpenOutcome::kRefused, "refused by the resident pt: " + error});
    return false;
  }
  uint16_t number = Requests(pc_).add(list);
  if (number == 0) {
    answer(fd, {OpenOutcome::kRefused, "refused by the resident pt: the names are too long for one request"});
    return false;
  }
  if (request.kind == OpenKind::kOpen) {
    answer(fd, {OpenOutcome::kDone, ""});
  } else {
    waiters_[number].fd = fd;
  }
  return true;
}

void OpenService::taken(uint16_t request, bool loaded, const std::string& message,
                        const std::set<uint16_t>& files) {
  // An --open request has no entry here, its caller having been answered when the names were
  // queued.
  auto it = waiters_.find(request);
  if (it == waiters_.end()) return;
  Waiter& waiter = it->second;
  waiter.taken = true;
  waiter.files = files;
  if (!loaded) waiter.answer = {OpenOutcome::kNotLoaded, message};
  // Nothing of it is in the editor: nothing to wait for.
  if (files.empty()) {
    answer(waiter.fd, waiter.answer);
    waiters_.erase(it);
  }
}

// With files {3, 5}, letGo(3) leaves {5} and the caller waits on; letGo(5) empties the set and
// answers. erase gives 0 for a file outside the set, so other callers are untouched.
void OpenService::letGo(uint16_t file) {
  for (auto it = waiters_.begin(); it != waiters_.end();) {
    Waiter& waiter = it->second;
    if (waiter.taken && waiter.files.erase(file) && waiter.files.empty()) {
      answer(waiter.fd, waiter.answer);
      it = waiters_.erase(it);
    } else {
      ++it;
    }
  }
}

// Requests not yet taken keep their callers waiting, as RunResidentShell pops the editor up again
// for pending ones.
void OpenService::editorLeft() {
  for (auto it = waiters_.begin(); it != waiters_.end();) {
    if (it->second.taken) {
      answer(it->second.fd, it->second.answer);
      it = waiters_.erase(it);
    } else {
      ++it;
    }
  }
}

void OpenService::answer(int fd, const OpenAnswer& answer) {
  sendMessage(fd, encodeOpenAnswer(answer));
  ::close(fd);
}

}  // namespace ed
