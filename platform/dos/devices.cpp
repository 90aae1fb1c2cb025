/*
 * Serves DOS's character devices from the host: maps DOS names to devices, feeds CON input to
 * reads by handle, and delivers printer bytes to a file or a command. A cooked CON read keeps what
 * the caller had no room for in pending_, and the next cooked read starts from there. The printer
 * opens its target at the first write and keeps it open across writes until finish(), which ends
 * the job. fd_ and pid_ carry the state: both -1 when idle, fd_ alone for a file, both set for a
 * command.
 */
#include "platform/dos/devices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

extern char** environ;

namespace dos {

// The comparison is with upper-case names only. A name without a dot is taken whole, since find
// then gives npos; "COM1.LOG" is cut to "COM1" and gives kAux.
Device deviceNamed(const std::string& dosName) {
  std::string stem = dosName.substr(0, dosName.find('.'));
  if (stem == "CON") return Device::kCon;
  if (stem == "AUX" || stem == "COM1") return Device::kAux;
  if (stem == "PRN" || stem == "LPT1") return Device::kPrn;
  if (stem == "NUL") return Device::kNul;
  return Device::kNone;
}

size_t ConInput::read(ConsoleDevice& con, uint8_t* out, size_t n, bool raw) {
  if (raw) {
    size_t got = 0;
    while (got < n) {
      // Only the first byte may be waited for; after it the loop takes just what is ready, so a
      // raw read can return fewer than n bytes.
      if (got > 0 && !con.inputReady()) break;
      int c = con.readByte();
      if (c < 0) break;
      out[got++] = uint8_t(c);
    }
    return got;
  }
  // A new line is fetched only once the last one is used up. For "DIR" and Enter, reads with n = 2
  // give "DI", then "R" with CR, then LF alone.
  if (pending_.empty()) {
    std::string line;
    for (;;) {
      int c = con.readByte();
      if (c < 0) break;
      if (c == 0x1A && line.empty()) return 0;
      if (!con.cooked()) {
        // The host does not echo: DOS does.
        uint8_t echo = uint8_t(c == '\r' ? '\n' : c);
        if (c == '\r') con.write(reinterpret_cast<const uint8_t*>("\r"), 1);
        con.write(&echo, 1);
      }
      if (c == '\n' || (c == '\r' && !con.cooked())) {
        // A cooked console may end its line with CR LF; the CR already collected is dropped so
        // that the line does not end in CR CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line += "\r\n";
        break;
      }
      line.push_back(char(c));
    }
    pending_ = std::move(line);
  }
  size_t k = pending_.size() < n ? pending_.size() : n;
  for (size_t i = 0; i < k; ++i) out[i] = uint8_t(pending_[i]);
  pending_.erase(0, k);
  return k;
}

std::vector<std::string> printerCommandWords(std::string_view target) {
  std::vector<std::string> words;
  if (target.empty() || target[0] != '|') return words;
  size_t i = 1;
  for (;;) {
    while (i < target.size() && (target[i] == ' ' || target[i] == '\t')) ++i;
    if (i == target.size()) return words;
    size_t from = i;
    while (i < target.size() && target[i] != ' ' && target[i] != '\t') ++i;
    words.emplace_back(target.substr(from, i - from));
  }
}

PrinterSink::~PrinterSink() { finish(); }

void PrinterSink::configure(std::string target) {
  // The running job belongs to the old target, so it ends before the target changes.
  finish();
  target_ = std::move(target);
}

bool PrinterSink::open() {
  if (fd_ >= 0) return true;
  if (target_.empty()) return false;
  if (target_[0] == '|') return startCommand();
  fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  return fd_ >= 0;
}

bool PrinterSink::startCommand() {
  std::vector<std::string> words = printerCommandWords(target_);
  if (words.empty()) return false;
  std::vector<char*> argv;
  // argv points into the strings of words, which must stay unchanged until the spawn is done.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // A socket rather than a pipe: a command that went away gives EPIPE, not SIGPIPE.
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return false;
  shutdown(sv[0], SHUT_RD);
  shutdown(sv[1], SHUT_WR);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, sv[1], 0);
  // Whatever the command says would land on the editor's screen.
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  // Its own session, away from the terminal, with the signals as a new program has them.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  // The command now has its own copy as standard input. Were this one kept open, sends would not
  // fail after the command exits.
  close(sv[1]);
  if (rc != 0) {
    close(sv[0]);
    return false;
  }
  fd_ = sv[0];
  pid_ = pid;
  return true;
}

bool PrinterSink::write(const uint8_t* bytes, size_t n) {
  if (!open()) return false;
  while (n > 0) {
    ssize_t k = pid_ >= 0 ? send(fd_, bytes, n, MSG_NOSIGNAL) : ::write(fd_, bytes, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      // The rest of the job cannot reach it: a command that is still there is not waited for.
      if (pid_ >= 0) kill(pid_, SIGTERM);
      finish();
      return false;
    }
    bytes += k;
    n -= size_t(k);
  }
  return true;
}

bool PrinterSink::finish() {
  bool ok = true;
  // Closing comes before waiting: a command that reads to the end of its input would otherwise
  // never exit, and waitpid would block for good.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (pid_ >= 0) {
    int status = 0;
    pid_t got;
    while ((got = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    ok = got == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  pid_ = -1;
  return ok;
}

}  // namespace dos
