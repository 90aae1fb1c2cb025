// Host names to DOS names and back. The input names host files, one a line, '/' between
// directories; they are made in a fresh tree whose root is D: and whose "home" is C:. Each
// host path then gives a DOS name made of valid 8.3 components, no two paths give the same
// name, and that name resolves to the same host file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "scratch_dir.h"
#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_system.h"
#include "platform/dos/names.h"
#include "platform/host/headless_host.h"
#include "platform/pc.h"
#include "platform/settings.h"

namespace {

constexpr size_t kMaxLines = 12;
constexpr size_t kMaxDepth = 3;       // DOS paths stay well inside their 64 characters
constexpr size_t kMaxComponent = 40;  // bytes of a host name

std::vector<std::vector<std::string>> PathsOf(const uint8_t* data, size_t size) {
  std::vector<std::vector<std::string>> paths;
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t pos = 0;
  while (pos <= text.size() && paths.size() < kMaxLines) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> parts;
    size_t p = pos;
    while (p <= end && parts.size() < kMaxDepth) {
      size_t slash = text.find('/', p);
      if (slash == std::string::npos || slash > end) slash = end;
      std::string part = text.substr(p, std::min(slash - p, kMaxComponent));
      if (!part.empty() && part != "." && part != ".." && part.find('\0') == std::string::npos) {
        parts.push_back(part);
      }
      p = slash + 1;
    }
    if (!parts.empty()) paths.push_back(parts);
    pos = end + 1;
  }
  return paths;
}

std::vector<std::string> Split(const std::string& dosPath) {
  std::vector<std::string> parts;
  size_t p = 0;
  while (p <= dosPath.size()) {
    size_t q = dosPath.find('\\', p);
    if (q == std::string::npos) q = dosPath.size();
    parts.push_back(dosPath.substr(p, q - p));
    p = q + 1;
  }
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static unsigned serial = 0;
  std::string root = fuzz::ScratchDir() + "/" + std::to_string(++serial);
  std::string home = root + "/home";
  std::filesystem::create_directories(home);

  // The host files, each with its parent directories; what the host refuses is left out.
  std::vector<std::string> made;
  for (const auto& parts : PathsOf(data, size)) {
    std::string path = root;
    for (size_t i = 0; i < parts.size(); ++i) {
      path += "/" + parts[i];
      struct stat st;
      bool last = i + 1 == parts.size();
      if (lstat(path.c_str(), &st) == 0) {
        if (!last && !S_ISDIR(st.st_mode)) break;
        continue;
      }
      int fd = last ? creat(path.c_str(), 0644) : -1;
      bool ok = last ? fd >= 0 : mkdir(path.c_str(), 0755) == 0;
      if (fd >= 0) close(fd);
      if (!ok) break;
      made.push_back(path);
    }
  }

  HeadlessHost host;
  Pc pc(host);
  PcSettings settings;
  settings.dos.drives.roots = {{'C', home}, {'D', root}};
  settings.dos.printer.clear();
  bootPc(pc, settings);
  dos::FileSystem& files = pc.dos()->files();

  std::map<std::string, std::string> owner;  // DOS name (upper case) -> host path
  for (const std::string& path : made) {
    std::string name = files.hostArgumentToDos(path);
    bool onHome = path.compare(0, home.size() + 1, home + "/") == 0;
    FUZZ_CHECK(name.compare(0, 3, onHome ? "C:\\" : "D:\\") == 0);
    std::vector<std::string> parts = Split(name.substr(3));
    for (const std::string& part : parts) {
      std::optional<std::string> valid = dos::parseComponent(part, false);
      FUZZ_CHECK(valid && *valid == dos::upper(part) && *valid != "." && *valid != "..");
      FUZZ_CHECK(dos::fromEntryForm(dos::toEntryForm(*valid)) == *valid);
    }
    auto [it, fresh] = owner.emplace(dos::upper(name), path);
    FUZZ_CHECK(fresh || it->second == path);
    dos::FileSystem::Resolved back = files.resolve(name);
    FUZZ_CHECK(back.error == 0 && back.exists);
    FUZZ_CHECK(back.hostPath == path);
    FUZZ_CHECK(back.name == dos::upper(name));
  }
  std::filesystem::remove_all(root);
  return 0;
}
