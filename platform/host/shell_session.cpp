/*
 * Keeps a pseudo-terminal and its screen shadow at one size, and queues typed bytes until the
 * master takes them.
 */
#include "platform/host/shell_session.h"

#include <cstdlib>

#include "platform/host/shadow_video.h"

std::string userShell() {
  const char* shell = std::getenv("SHELL");
  // A SHELL that is set but empty counts as unset.
  return shell && *shell ? shell : "/bin/sh";
}

bool ShellSession::start(std::vector<std::string> argv, const termios* mode,
                         const std::vector<std::string>& environment, std::string& error,
                         const std::string& directory) {
  PseudoTerminal::Options o;
  o.argv = argv.empty() ? std::vector<std::string>{userShell()} : std::move(argv);
  o.rows = shadow_.rows();
  o.columns = shadow_.columns();
  o.mode = mode;
  o.environment = environment;
  o.directory = directory;
  return pty_.start(o, error);
}

void ShellSession::sendKeys(const uint8_t* bytes, size_t n) {
  // Behind the bytes still waiting, so that keys keep their order.
  keys_.append(reinterpret_cast<const char*>(bytes), n);
  flushKeys();
}

void ShellSession::flushKeys() {
  while (!keys_.empty()) {
    ssize_t w = pty_.write(reinterpret_cast<const uint8_t*>(keys_.data()), keys_.size());
    if (w < 0) {
      keys_.clear();  // the program is gone
      return;
    }
    if (w == 0) return;  // the master is full: on when it has room
    // After 4 of 10 bytes the other 6 are tried at once.
    keys_.erase(0, size_t(w));
  }
}

void ShellSession::resize(int rows, int columns) {
  shadow_.resize(rows, columns);
  // Read back from the shadow, which limits the size it is given, so that both agree.
  pty_.resize(shadow_.rows(), shadow_.columns());
}

void ShellSession::showOnPc(Pc& pc) { showShadowOnPc(shadow_, pc); }
