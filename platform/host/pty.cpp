/*
 * Starts one program on a new pseudo-terminal and carries its bytes, window size and exit status.
 * start prepares everything that needs memory, forks, and learns through a close-on-exec pipe
 * whether runChild reached the program. From then on read, write, resize and mode work on the
 * master descriptor, while tryWait and wait collect the status. They share ended_ and status_, so
 * the child is reaped once and its status can be asked for again.
 */
#include "platform/host/pty.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// Directories commonly have the execute bit too, so access alone would accept one; hence the check
// for a regular file.
bool isExecutableFile(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The file execve gets: a name with a '/' as it is, else the first match on PATH. Unlike
// execvp, a file that is not a program is never handed to /bin/sh.
std::string programPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/bin:/usr/bin";
  size_t begin = 0;
  // The <= lets an empty last entry count: with "/usr/bin:" the second round begins at 9, the
  // string's size, and tries "./name".
  while (begin <= dirs.size()) {
    size_t end = dirs.find(':', begin);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(begin, end - begin);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
    begin = end + 1;
  }
  return {};
}

// The host's environment with the given entries set over it.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  for (const std::string& entry : extra) {
    size_t eq = entry.find('=');
    // The key keeps its '=', so "TERM=x" replaces "TERM=y" but leaves "TERMINFO=z" alone. An entry
    // without '=' replaces only an identical string. Since each entry is matched against the
    // merged list, the later of two with the same name wins.
    std::string key = entry.substr(0, eq == std::string::npos ? entry.size() : eq + 1);
    bool replaced = false;
    for (std::string& have : env) {
      if (have.compare(0, key.size(), key) == 0 && (eq != std::string::npos || have.size() == key.size())) {
        have = entry;
        replaced = true;
        break;
      }
    }
    if (!replaced) env.push_back(entry);
  }
  return env;
}

// The result points into the strings' own buffers and ends with the null execve requires. The
// vector passed in must outlive it and stay unchanged.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// A program that exits with 3 gives 3; one killed by SIGKILL (9) gives 137.
int decodeStatus(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return 0;
}

// In the child after fork: only async-signal-safe calls. Reports errno through the pipe.
[[noreturn]] void runChild(const char* slaveName, const termios* mode, const winsize& size, const char* dir,
                           const char* file, char* const* argv, char* const* envp, int reportFd) {
  // Ignored signals and the signal mask survive execve, so without this reset the program would
  // inherit the host's choices.
  for (int s = 1; s < NSIG; ++s) {
    if (s != SIGKILL && s != SIGSTOP) ::signal(s, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  // The first failure stays in err and makes the later steps skip, so the parent gets the errno of
  // the step that went wrong.
  int err = 0;
  int slave = -1;
  // Must come before the terminal is claimed: only a session leader without a controlling terminal
  // can take one.
  if (::setsid() < 0) err = errno;
  if (!err && (slave = ::open(slaveName, O_RDWR)) < 0) err = errno;  // becomes the controlling tty
  if (!err && ::ioctl(slave, TIOCSCTTY, 0) < 0) err = errno;
  if (!err && mode && ::tcsetattr(slave, TCSANOW, mode) < 0) err = errno;
  if (!err) ::ioctl(slave, TIOCSWINSZ, &size);
  if (!err) {
    for (int fd = 0; fd < 3; ++fd) {
      if (::dup2(slave, fd) < 0) err = errno;
    }
    // If the slave was opened as descriptor 0, 1 or 2 it is itself a standard stream and has to
    // stay open.
    if (slave > 2) ::close(slave);
  }
  if (!err && dir && ::chdir(dir) < 0) err = errno;
  if (!err) {
    ::execve(file, argv, envp);
    err = errno;
  }
  // Reached only when the program was not started. _exit then skips the exit handlers and stdio
  // buffers copied from the host, which must not run or be flushed twice.
  ssize_t w = ::write(reportFd, &err, sizeof err);
  (void)w;
  ::_exit(127);
}

}  // namespace

// The master is closed first so that the session is hung up; tryWait then looks once without
// blocking, so destruction does not wait for a program that lives on.
PseudoTerminal::~PseudoTerminal() {
  if (master_ >= 0) ::close(master_);
  if (exitFd_ >= 0) ::close(exitFd_);
  int status;
  if (running()) tryWait(status);
}

bool PseudoTerminal::start(const Options& options, std::string& error) {
  // pid_ is not cleared once a fork has succeeded, so an object serves for one child, even if that
  // child never got as far as its program. Failures before the fork leave it usable.
  if (pid_ > 0) {
    error = "already started";
    return false;
  }
  if (options.argv.empty() || options.argv[0].empty()) {
    error = "no program";
    return false;
  }
  std::string file = programPath(options.argv[0]);
  if (file.empty()) {
    error = options.argv[0] + ": not found";
    return false;
  }
  // Built before the fork because the child may not allocate memory. args and env own the bytes
  // that argp and envp point to.
  std::vector<std::string> args = options.argv;
  std::vector<std::string> env = mergedEnvironment(options.environment);
  std::vector<char*> argp = pointers(args), envp = pointers(env);

  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char slaveName[PATH_MAX];
  if (master < 0 || ::grantpt(master) < 0 || ::unlockpt(master) < 0 ||
      ::ptsname_r(master, slaveName, sizeof slaveName) != 0) {
    error = std::string("pseudo-terminal: ") + std::strerror(errno);
    if (master >= 0) ::close(master);
    return false;
  }
  // Close-on-exec is what signals success: a working execve closes the child's write end and the
  // parent reads end of file, whereas a failure delivers an errno.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) < 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    ::close(master);
    return false;
  }
  winsize size{};
  size.ws_row = (unsigned short)options.rows;
  size.ws_col = (unsigned short)options.columns;

  pid_t pid = ::fork();
  if (pid < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    ::close(master);
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (pid == 0) {
    ::close(master);
    ::close(report[0]);
    runChild(slaveName, options.mode, size, options.directory.empty() ? nullptr : options.directory.c_str(),
             file.c_str(), argp.data(), envp.data(), report[1]);
  }
  ::close(report[1]);
  // The parent's copy of the write end has to be closed by now, or this read would never see end
  // of file.
  int childErr = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &childErr, sizeof childErr);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  pid_ = pid;
  // The child is about to exit, so a blocking wait is short. Recording the status makes running()
  // false and leaves no zombie.
  if (got == ssize_t(sizeof childErr)) {
    int raw;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    reaped(raw);
    ::close(master);
    error = options.argv[0] + ": " + std::strerror(childErr);
    return false;
  }
  master_ = master;
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
#ifdef SYS_pidfd_open
  // start has not reaped the child on this path, so pid still names it even if the program has
  // already ended. A failed call leaves -1, the value for having no pidfd.
  exitFd_ = int(::syscall(SYS_pidfd_open, pid, 0));
  if (exitFd_ >= 0) ::fcntl(exitFd_, F_SETFD, FD_CLOEXEC);
#endif
  return true;
}

ssize_t PseudoTerminal::read(uint8_t* buffer, size_t n) {
  if (master_ < 0) return -1;
  for (;;) {
    ssize_t r = ::read(master_, buffer, n);
    if (r > 0) return r;
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    return -1;  // EIO: every slave descriptor is closed
  }
}

// May take fewer than n bytes; the caller keeps the rest and offers it again.
ssize_t PseudoTerminal::write(const uint8_t* bytes, size_t n) {
  if (master_ < 0) return -1;
  for (;;) {
    ssize_t w = ::write(master_, bytes, n);
    if (w >= 0) return w;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

bool PseudoTerminal::resize(int rows, int columns) {
  if (master_ < 0) return false;
  winsize size{};
  size.ws_row = (unsigned short)rows;
  size.ws_col = (unsigned short)columns;
  return ::ioctl(master_, TIOCSWINSZ, &size) == 0;
}

// Call only after waitpid has returned the child: ended_ stops further waits on a process id the
// system may give to another process.
void PseudoTerminal::reaped(int rawStatus) {
  ended_ = true;
  status_ = decodeStatus(rawStatus);
}

bool PseudoTerminal::tryWait(int& status) {
  if (pid_ <= 0) return false;
  if (!ended_) {
    int raw;
    pid_t r;
    while ((r = ::waitpid(pid_, &raw, WNOHANG)) < 0 && errno == EINTR) {
    }
    // 0 means the program still runs; status is then left untouched.
    if (r != pid_) return false;
    reaped(raw);
  }
  status = status_;
  return true;
}

int PseudoTerminal::wait() {
  if (pid_ <= 0) return -1;
  if (!ended_) {
    int raw;
    pid_t r;
    while ((r = ::waitpid(pid_, &raw, 0)) < 0 && errno == EINTR) {
    }
    if (r != pid_) return -1;
    reaped(raw);
  }
  return status_;
}

bool PseudoTerminal::mode(termios& out) const { return master_ >= 0 && ::tcgetattr(master_, &out) == 0; }

std::string PseudoTerminal::foregroundDirectory() const {
  if (master_ < 0) return {};
  pid_t group = ::tcgetpgrp(master_);
  char link[64];
  char target[PATH_MAX];
  // The foreground group's id is also its leader's process id. If that leader is gone or cannot be
  // read, the started program's own directory is the fallback.
  for (pid_t who : {group, pid_}) {
    if (who <= 0) continue;
    std::snprintf(link, sizeof link, "/proc/%d/cwd", int(who));
    ssize_t n = ::readlink(link, target, sizeof target);
    // readlink adds no NUL and cuts silently, so a completely filled buffer counts as truncated.
    if (n > 0 && size_t(n) < sizeof target) return std::string(target, size_t(n));
  }
  return {};
}
