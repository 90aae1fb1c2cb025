// From the command line to the first complete frame in a pseudo-terminal: pt against vim
// (-u NONE) and nano on the same file in the same run. The frame is complete when the text of
// the window's last file line has come out; a terminal's answers to the programs' queries
// are given as a terminal would give them.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/on_path.h"
#include "platform/host/pty.h"

namespace {

constexpr int kRows = 25, kColumns = 80;

std::string LineText(int i) {
  return "    if (count" + std::to_string(i) + " > limit) { total += weight * " +
         std::to_string(i % 97) + "; }";
}

struct BenchFile {
  std::string dir, path;
  explicit BenchFile(size_t bytes) {
    char pattern[] = "/tmp/pt-first-frame-XXXXXX";
    dir = mkdtemp(pattern);
    path = dir + "/bench.c";
    std::ofstream out(path, std::ios::binary);
    size_t written = 0;
    for (int i = 1; written < bytes; ++i) {
      std::string line = LineText(i) + "\r\n";
      out << line;
      written += line.size();
    }
  }
  ~BenchFile() { std::filesystem::remove_all(dir); }
};

constexpr char kNotLoaded[] = "Entire file NOT loaded";

// Runs the program until its output holds the marker; the seconds that took, -1 when it never
// came, -2 when pt said the file does not fit its heap.
double TimeToFrame(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& marker) {
  PseudoTerminal pty;
  PseudoTerminal::Options o;
  o.argv = argv;
  o.rows = kRows;
  o.columns = kColumns;
  o.environment = env;
  std::string error, seen;
  auto start = std::chrono::steady_clock::now();
  if (!pty.start(o, error)) return -1;
  double result = -1;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    pollfd p{pty.masterFd(), POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    uint8_t buffer[65536];
    ssize_t n = pty.read(buffer, sizeof buffer);
    if (n < 0) break;
    size_t from = seen.size() > 64 ? seen.size() - 64 : 0;
    seen.append(reinterpret_cast<char*>(buffer), size_t(n));
    // Device attributes and the cursor position, as a terminal answers them.
    if (seen.find("\x1b[c", from) != std::string::npos) {
      static const char kAttributes[] = "\x1b[?62;22c";
      pty.write(reinterpret_cast<const uint8_t*>(kAttributes), sizeof kAttributes - 1);
    }
    if (seen.find("\x1b[6n", from) != std::string::npos) {
      static const char kPosition[] = "\x1b[1;1R";
      pty.write(reinterpret_cast<const uint8_t*>(kPosition), sizeof kPosition - 1);
    }
    if (seen.find(kNotLoaded) != std::string::npos) {
      result = -2;
      break;
    }
    if (seen.find(marker) != std::string::npos) {
      result = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
  }
  kill(pty.pid(), SIGTERM);
  pty.wait();
  return result;
}

// The frame is complete when the file line on the last text row of the first screen has
// come out: line textRows of the file. Its text from the first non-blank on, as programs
// may place it with a cursor move instead of writing the indentation.
void Run(benchmark::State& state, const std::vector<std::string>& argv,
         const std::vector<std::string>& env, int textRows) {
  std::string line = LineText(textRows);
  std::string marker = line.substr(line.find_first_not_of(' '));
  for (auto _ : state) {
    double seconds = TimeToFrame(argv, env, marker);
    if (seconds < 0) {
      state.SkipWithError(seconds < -1 ? "not loaded whole: larger than the heap" : "no frame");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

// pt pops the editor up at once (PT_SESSION=popup): its status line on top, the text below.
void BM_Pt(benchmark::State& state) {
  BenchFile file(size_t(state.range(0)) * 1024);
  Run(state, {PT_BINARY, file.path},
      {"PT_DRIVES=C=" + file.dir, "HOME=" + file.dir, "TERM=xterm-256color", "PT_SESSION=popup"},
      kRows - 1);
}

// vim keeps its command line below the text.
void BM_Vim(benchmark::State& state) {
  if (!OnPath("vim")) return state.SkipWithError("vim is not installed");
  BenchFile file(size_t(state.range(0)) * 1024);
  Run(state, {"vim", "-u", "NONE", "-N", file.path}, {"TERM=xterm-256color"}, kRows - 1);
}

// nano has a title bar above the text, a status row and two rows of help below it.
void BM_Nano(benchmark::State& state) {
  if (!OnPath("nano")) return state.SkipWithError("nano is not installed");
  BenchFile file(size_t(state.range(0)) * 1024);
  Run(state, {"nano", "--ignorercfiles", file.path}, {"TERM=xterm-256color"}, kRows - 4);
}

// 250 KB of source, and 200 KB: about the largest such file the delivered heap (HeapLimit)
// holds with its line records (204 KB is; 250 KB is loaded only in part).
#define PT_FIRST_FRAME(name) \
  BENCHMARK(name)->Arg(250)->Arg(200)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond)
PT_FIRST_FRAME(BM_Pt);
PT_FIRST_FRAME(BM_Vim);
PT_FIRST_FRAME(BM_Nano);

}  // namespace
