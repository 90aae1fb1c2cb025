#pragma once
// Scenarios of the file commands: the files on disk, the lines the editor holds, and the
// boxes and prompts on the way.
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/editor/scenario.h"

// A small disk of its own at a directory (root only; CI runs as root), unmounted at the end.
struct SmallDisk {
  std::string path;
  bool mounted = false;
  explicit SmallDisk(const std::string& at, const char* size = "64k") : path(at) {
    std::filesystem::create_directories(path);
    mounted = geteuid() == 0 && ::mount("tmpfs", path.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted) ::umount(path.c_str());
  }
};

class FileScenario : public Scenario {
 protected:
  std::string readFile(const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The files of the directory, without the kernel's swap files.
  std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      std::string name = e.path().filename();
      if (name.rfind("pelma", 0) != 0) names.push_back(name);  // pt's own files
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  void clear() {
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      std::filesystem::remove_all(e.path());
    }
  }
  // The names of the normal files of the ring, sorted.
  std::vector<std::string> fileNames() {
    std::vector<std::string> names;
    const FileRingState& ring = D().text.files;
    FarPtr p = ring.currentRecord;
    for (uint16_t i = 0; i < ring.recordCount; ++i) {
      const FileRecord& f = p == ring.currentRecord ? ring.current : ed::Far<FileRecord>(p);
      if (f.kind == kFileKind) names.push_back(f.name);
      p = f.next;
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  bool errorShown(const std::string& text) { return onScreen(text + " - Press <Esc>"); }
  // The text of the error box on top of the screen, "" when there is none.
  std::string errorBoxText() {
    std::string row = rowText(2);
    size_t end = row.find(" - Press <Esc>");
    return end == std::string::npos || end < 1 ? "" : row.substr(1, end - 1);
  }
  // Next time the editor waits: the error box is up; it is checked and closed.
  void expectError(const std::string& text) {
    atIdle([this, text] {
      EXPECT_TRUE(errorShown(text)) << screenText();
      type("<Esc>");
    });
  }
  // Next time the editor waits: the prompt is up; the answer is typed over its default.
  void answer(const std::string& prompt, const std::string& text) {
    atIdle([this, prompt, text] {
      EXPECT_TRUE(onScreen(prompt)) << screenText();
      type("<Ctrl-Y>" + text + "<Enter>");
    });
  }
};
