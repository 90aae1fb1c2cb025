// What an editing keystroke costs on a 5000-line file, against vim: the bytes the terminal
// receives and the time from the key to its frame, for typing a character into a line of 500
// characters, a cursor move to the next or previous line and one within the line, and
// deleting a line.
//
// pt runs in this process (the command, the painter, and the terminal host's renderer); vim
// (`vim -u NONE`) runs on a pseudo-terminal of the same size, where its frame is what arrives
// until it has been quiet for a while. Without vim on the PATH its benchmarks are skipped.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "bench/bench_editor.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLines = 5000;
constexpr int kLongLine = 2500;  // 500 characters; the cursor stands on it
constexpr int kLongLength = 500;
constexpr int kColumn = 40;
constexpr int kRow = 12;
constexpr int kRows = 25, kColumns = 80;

std::string LineText(int n) {
  if (n == kLongLine) {
    std::string s;
    while (s.size() < size_t(kLongLength)) s += "word" + std::to_string(s.size() % 97) + " ";
    s.resize(kLongLength);
    return s;
  }
  char text[96];
  int k = std::snprintf(text, sizeof text, "    if (count%04d > limit) { total += count%04d; }", n, n);
  return std::string(text, size_t(k));
}

// pt with the cursor at column 40 of the long line, on row 12 of the window.
struct Pt : BenchEditor {
  Pt() : BenchEditor(kLines, LineText) {
    MoveToLine(kLongLine);
    FileRecord& f = ed::D().text.files.current;
    f.rowInWindow = kRow;
    f.columnInLine = f.columnOnScreen = kColumn;
    fullPaint();
    frame();
  }
};

void Report(benchmark::State& state, size_t bytes, size_t frames) {
  state.counters["bytes_per_frame"] = frames ? double(bytes) / double(frames) : 0;
}

void BM_PtTypeIntoLongLine(benchmark::State& state) {
  Pt e;
  size_t bytes = 0, frames = 0;
  for (auto _ : state) {
    bytes += e.key(cmd::TypeChar, 'x');
    ++frames;
    state.PauseTiming();
    e.key(cmd::Backspace);  // the line keeps its 500 characters
    state.ResumeTiming();
  }
  Report(state, bytes, frames);
}
BENCHMARK(BM_PtTypeIntoLongLine);

void BM_PtCursorMove(benchmark::State& state) {
  Pt e;
  size_t bytes = 0, frames = 0;
  bool down = true;
  for (auto _ : state) {
    bytes += e.key(down ? cmd::CursorDown : cmd::CursorUp);
    ++frames;
    down = !down;
  }
  Report(state, bytes, frames);
}
BENCHMARK(BM_PtCursorMove);

void BM_PtCursorMoveInLine(benchmark::State& state) {
  Pt e;
  size_t bytes = 0, frames = 0;
  bool right = true;
  for (auto _ : state) {
    bytes += e.key(right ? cmd::CursorRight : cmd::CursorLeft);
    ++frames;
    right = !right;
  }
  Report(state, bytes, frames);
}
BENCHMARK(BM_PtCursorMoveInLine);

void BM_PtDeleteLine(benchmark::State& state) {
  Pt e;
  size_t bytes = 0, frames = 0;
  for (auto _ : state) {
    bytes += e.key(cmd::DelLine);
    ++frames;
    state.PauseTiming();
    e.key(cmd::UnKill);  // the file keeps its 5000 lines
    state.ResumeTiming();
  }
  Report(state, bytes, frames);
}
BENCHMARK(BM_PtDeleteLine);

// vim on a pseudo-terminal, the file loaded and the cursor where pt has it.
class Vim {
 public:
  explicit Vim(const std::string& file) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* slave = ptsname(master_);
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = kColumns;
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      int fd = open(slave, O_RDWR);
      ioctl(fd, TIOCSCTTY, 0);
      ioctl(fd, TIOCSWINSZ, &size);
      dup2(fd, 0), dup2(fd, 1), dup2(fd, 2);
      if (fd > 2) close(fd);
      close(master_);
      setenv("TERM", "xterm-256color", 1);
      execlp("vim", "vim", "-u", "NONE", "-i", "NONE", "-n", file.c_str(), (char*)nullptr);
      _exit(127);
    }
    // Held open, so the master never reads as hung up before vim has the terminal.
    slave_ = open(slave, O_RDWR | O_NOCTTY);
    ok_ = pid_ > 0 && frame(500).bytes > 0;
    // Row 12 of the screen shows the long line, the cursor in its column 40.
    if (ok_) ok_ = frame("2489Gzt11j" + std::to_string(kColumn) + "|").bytes > 0;
  }
  ~Vim() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return ok_; }

  struct Frame {
    size_t bytes;
    double seconds;  // from the key to the frame's last byte
  };
  // The keys, then what arrives until vim has been quiet for 40 ms.
  Frame frame(const std::string& keys) {
    auto sent = Clock::now();
    if (write(master_, keys.data(), keys.size()) != ssize_t(keys.size())) return {0, 0};
    return frame(40, sent);
  }

 private:
  Frame frame(int quietMs, Clock::time_point sent = Clock::now()) {
    Frame f{0, 0};
    auto last = sent;
    char buffer[65536];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, quietMs) > 0) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      f.bytes += size_t(n);
      last = Clock::now();
    }
    f.seconds = std::chrono::duration<double>(last - sent).count();
    return f;
  }

  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool ok_ = false;
};

// Runs a vim benchmark: `measured` keys are timed, `undo` keys bring the text back.
void VimBench(benchmark::State& state, const char* enter, const std::string& measured,
              const std::string& other, const std::string& undo) {
  char pattern[] = "/tmp/pt-bench-vim-XXXXXX";
  std::string dir = mkdtemp(pattern);
  std::string file = dir + "/bench.c";
  {
    std::ofstream out(file);
    for (int i = 1; i <= kLines; ++i) out << LineText(i) << '\n';
  }
  {
    Vim vim(file);
    if (!vim.ok()) {
      state.SkipWithError("vim could not be started");
    } else {
      if (*enter) vim.frame(enter);
      size_t bytes = 0, frames = 0;
      bool first = true;
      for (auto _ : state) {
        Vim::Frame f = vim.frame(first || other.empty() ? measured : other);
        state.SetIterationTime(f.seconds);
        bytes += f.bytes;
        ++frames;
        if (!other.empty()) first = !first;
        if (!undo.empty()) vim.frame(undo);
      }
      Report(state, bytes, frames);
    }
  }
  std::filesystem::remove_all(dir);
}

void BM_VimTypeIntoLongLine(benchmark::State& state) { VimBench(state, "i", "x", "", "\x7f"); }
BENCHMARK(BM_VimTypeIntoLongLine)->UseManualTime()->Iterations(40);

void BM_VimCursorMove(benchmark::State& state) { VimBench(state, "", "j", "k", ""); }
BENCHMARK(BM_VimCursorMove)->UseManualTime()->Iterations(40);

void BM_VimCursorMoveInLine(benchmark::State& state) { VimBench(state, "", "l", "h", ""); }
BENCHMARK(BM_VimCursorMoveInLine)->UseManualTime()->Iterations(40);

void BM_VimDeleteLine(benchmark::State& state) { VimBench(state, "", "dd", "", "P"); }
BENCHMARK(BM_VimDeleteLine)->UseManualTime()->Iterations(40);

}  // namespace
