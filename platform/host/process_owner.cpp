#include "platform/host/process_owner.h"

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace host_process {
namespace {

// Field 22 of /proc/<pid>/stat, the start time; empty when there is none to read, "dead"
// for a process that has ended and waits to be reaped.
std::string startTime(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return {};
  // The command name (field 2) may hold blanks and parentheses: fields count from its end.
  size_t close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(line.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22; ++i) {
    if (!(rest >> field)) return {};
    if (i == 3 && (field == "Z" || field == "X")) return "dead";
  }
  return field;
}

std::string bootId() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  for (char c : id) {
    if (c <= ' ' || c > '~') return {};
  }
  return id;
}

// The value of "key=" in a record, empty when it has none.
std::string_view valueOf(std::string_view record, std::string_view key) {
  size_t at = 0;
  while (at < record.size()) {
    size_t end = record.find(' ', at);
    if (end == std::string_view::npos) end = record.size();
    std::string_view word = record.substr(at, end - at);
    if (word.size() > key.size() && word.substr(0, key.size()) == key && word[key.size()] == '=') {
      return word.substr(key.size() + 1);
    }
    at = end + 1;
  }
  return {};
}

}  // namespace

std::string ownerRecord() {
  long pid = long(getpid());
  std::string start = startTime(pid), boot = bootId();
  char line[160];
  std::snprintf(line, sizeof line, "pid=%ld start=%s boot=%s uid=%ld", pid, start.empty() ? "-" : start.c_str(),
                boot.empty() ? "-" : boot.c_str(), long(geteuid()));
  return line;
}

bool ownerRuns(std::string_view record) {
  std::string_view pidText = valueOf(record, "pid");
  long pid = 0;
  auto [end, ec] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
  if (ec != std::errc() || end != pidText.data() + pidText.size() || pid <= 0) return true;
  std::string_view boot = valueOf(record, "boot");
  std::string now = bootId();
  if (!boot.empty() && boot != "-" && !now.empty() && boot != now) return false;  // an earlier boot
  if (kill(pid_t(pid), 0) != 0 && errno == ESRCH) return false;
  std::string_view start = valueOf(record, "start");
  if (start.empty() || start == "-") return true;
  std::string running = startTime(pid);
  if (running == "dead") return false;
  return running.empty() || running == start;
}

}  // namespace host_process
