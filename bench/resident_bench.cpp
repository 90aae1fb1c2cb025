// The resident pt as its user meets it, in a pseudo-terminal that stands for their
// terminal:
// - BM_ShellOutput: cat of 50 MB in the shell under pt, against the same cat in a shell
//   with nothing in between, under script(1) and under tmux, and pt under tmux against the bare
//   shell under tmux (tmux standing for a terminal emulator), in one run; then the hotkey, and the
//   interrupted screen the pop-up keeps (pasted into the text and saved) must be the screen
//   a reference terminal (libvterm fed everything pt wrote) shows.
// - BM_FrameOutput: the same comparison for a full-screen program on an 80x25 terminal:
//   3000 frames of the whole screen with colour changes, each frame one write.
// - BM_Popup and BM_Leave: from the hotkey to the editor's complete frame, and from the last
//   key of Goback to the shell's screen as it was, with each swap medium.
// - BM_ResidentIdle: pt resident at the shell's prompt for --idle_seconds (60 by default):
//   its CPU ticks and its wake-ups (context switches), and those of its screen keeper.
// Times are taken when the bytes reach the terminal; the reference terminal checks what they
// show only after the time is taken.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/on_path.h"
#include "platform/cp437.h"
#include "platform/host/pty.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 50, kColumns = 80;
constexpr size_t kOutputBytes = 50u << 20;
// The full-screen program's terminal and frames.
constexpr int kFrameRows = 25, kFrames = 3000;
// How long anything may take on a loaded machine before the run counts as failed.
constexpr auto kPatience = std::chrono::seconds(60);
int idleSeconds = 60;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A directory of the run: the user's home (drive C:), the notes the editor shows and the
// output the shell prints.
struct Workspace {
  std::string dir, notes, output;
  Workspace() {
    char pattern[] = "/tmp/pt-resident-bench-XXXXXX";
    dir = mkdtemp(pattern);
    notes = dir + "/notes.txt";
    std::ofstream n(notes, std::ios::binary);
    for (int i = 1; i <= 100; ++i) n << NoteLine(i) << "\n";
  }
  ~Workspace() { std::filesystem::remove_all(dir); }

  static std::string NoteLine(int i) {
    char line[64];
    std::snprintf(line, sizeof line, "notes line %03d: some text of the notes", i);
    return line;
  }

  // A build log as a compiler prints it: plain lines, every eighth one a coloured warning.
  const std::string& Output() {
    if (output.empty()) {
      output = dir + "/build.log";
      std::string s;
      for (int i = 0; s.size() < kOutputBytes; ++i) {
        if (i % 8 == 7) {
          s += "src/module" + std::to_string(i % 97) + "/file" + std::to_string(i) +
               ".cpp:12:5: \x1b[01;35mwarning:\x1b[0m unused variable \x1b[01m'count'\x1b[0m\n";
        } else {
          s += "[" + std::to_string(i % 1000) + "/1000] Building CXX object src/module" + std::to_string(i % 97) +
               "/file" + std::to_string(i) + ".cpp.o\n";
        }
      }
      s.resize(kOutputBytes);
      s.back() = '\n';
      std::ofstream(output, std::ios::binary) << s;
    }
    return output;
  }
};

// What a terminal shows, kept by libvterm from everything the program wrote.
class ReferenceScreen {
 public:
  ReferenceScreen(int rows, int columns) : rows_(rows), columns_(columns) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, [](const char*, size_t, void*) {}, nullptr);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
      if (prop == VTERM_PROP_ALTSCREEN) static_cast<ReferenceScreen*>(self)->alternate_ = value->boolean;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCROLL);
    vterm_screen_reset(screen_, 1);
  }
  ~ReferenceScreen() { vterm_free(vt_); }
  ReferenceScreen(const ReferenceScreen&) = delete;
  ReferenceScreen& operator=(const ReferenceScreen&) = delete;

  // More of what the program wrote (libvterm takes it in pieces).
  void Feed(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size(); at += 1 << 16) {
      vterm_input_write(vt_, bytes.data() + at, std::min<size_t>(1 << 16, bytes.size() - at));
    }
  }
  bool Alternate() const { return alternate_; }

  // The rows as text without trailing blanks, and the cursor as a last line.
  std::vector<std::string> Text() const {
    std::vector<std::string> out;
    for (int r = 0; r < rows_; ++r) {
      std::string row;
      for (int c = 0; c < columns_; ++c) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        if (cell.chars[0] == 0) {
          row += ' ';
          continue;
        }
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) cp437::appendUtf8(row, cell.chars[i]);
      }
      row.erase(row.find_last_not_of(' ') + 1);
      out.push_back(row);
    }
    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
    out.push_back("cursor " + std::to_string(cursor.row) + "," + std::to_string(cursor.col));
    return out;
  }
  // The same rows without the cursor line.
  std::vector<std::string> Rows() const {
    std::vector<std::string> t = Text();
    t.pop_back();
    return t;
  }

 private:
  int rows_, columns_;
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool alternate_ = false;
};

// Both screens on stderr, for a run that failed because they differ.
void ShowScreens(const char* title, const std::vector<std::string>& got, const std::vector<std::string>& want) {
  std::fprintf(stderr, "%s\n", title);
  for (size_t i = 0; i < got.size() || i < want.size(); ++i) {
    const std::string& g = i < got.size() ? got[i] : std::string();
    const std::string& w = i < want.size() ? want[i] : std::string();
    std::fprintf(stderr, "%c|%s\n", g == w ? ' ' : '*', g.c_str());
    if (g != w) std::fprintf(stderr, "=|%s\n", w.c_str());
  }
}

// The user's terminal: the master side of the program's pseudo-terminal. What comes is kept
// (until forgotten, or only what is recent), each piece with the time it came; device-attribute
// queries are answered as an xterm answers them. Offsets count every byte that came.
class Terminal {
 public:
  // A terminal that keeps what comes has room for one output of the benchmark from the
  // start, so that no time it measures goes to growing its memory.
  explicit Terminal(bool keepAll) : keepAll_(keepAll) {
    if (keepAll_) {
      seen_.resize(kOutputBytes + kRecent);  // its pages taken, not only its addresses
      seen_.clear();
    }
  }

  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string& error,
             int rows = kRows) {
    PseudoTerminal::Options o;
    o.argv = argv;
    o.rows = rows;
    o.columns = kColumns;
    o.environment = env;
    return pty_.start(o, error);
  }
  ~Terminal() {
    if (pty_.running()) {
      kill(pty_.pid(), SIGKILL);
      pty_.wait();
    }
  }

  pid_t Pid() const { return pty_.pid(); }
  // What is still kept of what came.
  const std::string& Seen() const { return seen_; }
  size_t Size() const { return dropped_ + seen_.size(); }
  // The bytes from one offset to another, both within what is kept.
  std::string_view Between(size_t from, size_t to) const {
    return std::string_view(seen_).substr(from - dropped_, to - from);
  }
  // Keeps nothing before the offset.
  void Forget(size_t upTo) {
    if (upTo <= dropped_) return;
    seen_.erase(0, upTo - dropped_);
    dropped_ = upTo;
  }

  void Type(const std::string& keys) {
    size_t at = 0;
    while (at < keys.size()) {
      ssize_t w = pty_.write(reinterpret_cast<const uint8_t*>(keys.data() + at), keys.size() - at);
      if (w < 0) return;
      if (w == 0) {
        pollfd p{pty_.masterFd(), POLLOUT, 0};
        poll(&p, 1, 100);
      }
      at += size_t(w > 0 ? w : 0);
    }
  }

  // Reads what has come, waiting up to timeoutMs for it. False once the program is gone.
  bool Read(int timeoutMs) {
    pollfd p{pty_.masterFd(), POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    static uint8_t buffer[1 << 16];
    ssize_t n = pty_.read(buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    Clock::time_point now = Clock::now();
    if (!keepAll_ && seen_.size() > kRecent) {
      size_t drop = seen_.size() - kRecent / 16;
      seen_.erase(0, drop);
      dropped_ += drop;
    }
    size_t from = seen_.size() > 8 ? seen_.size() - 8 : 0;
    seen_.append(reinterpret_cast<const char*>(buffer), size_t(n));
    pieces_.push_back({Size(), now});
    if (seen_.find("\x1b[c", from) != std::string::npos) Type("\x1b[?62;22c");
    return true;
  }

  // Waits until the text has come after the offset; the time of the piece that brought it.
  bool AwaitText(const std::string& text, size_t from, Clock::time_point* at = nullptr,
                 Clock::duration patience = kPatience) {
    Clock::time_point deadline = Clock::now() + patience;
    size_t searched = from;
    for (;;) {
      size_t found = seen_.find(text, std::max(searched, dropped_) - dropped_);
      if (found != std::string::npos) {
        if (at) *at = TimeOf(dropped_ + found + text.size());
        return true;
      }
      if (Size() > searched + text.size()) searched = Size() - text.size();
      if (Clock::now() > deadline || !Read(100)) return false;
    }
  }

  // Waits until the reference screen (fed as the bytes come) passes the test; the time of the
  // piece after which it did. Only the bytes after the marker are looked at through the
  // reference, so that its parsing delays no read before the screen can be complete.
  template <typename Test>
  bool AwaitScreen(ReferenceScreen& ref, size_t& fed, const std::string& marker, Test test, Clock::time_point* at) {
    if (!AwaitText(marker, fed)) return false;
    Clock::time_point deadline = Clock::now() + kPatience;
    for (;;) {
      // Piece by piece, so that the time is that of the first piece that completes it.
      for (const Piece& p : pieces_) {
        if (p.end <= fed) continue;
        ref.Feed(Between(fed, p.end));
        fed = p.end;
        if (test(ref)) {
          if (at) *at = p.at;
          return true;
        }
      }
      if (Clock::now() > deadline || !Read(100)) return false;
    }
  }

  // Keeps only what is needed from now on: the times of the pieces seen so far are no more
  // asked for.
  void ForgetPieces() { pieces_.clear(); }

 private:
  struct Piece {
    size_t end;
    Clock::time_point at;
  };
  Clock::time_point TimeOf(size_t end) const {
    for (const Piece& p : pieces_) {
      if (p.end >= end) return p.at;
    }
    return Clock::now();
  }

  // Bytes kept of a terminal that does not keep everything.
  static constexpr size_t kRecent = 4u << 20;

  bool keepAll_;
  PseudoTerminal pty_;
  std::string seen_;
  size_t dropped_ = 0;  // bytes no more kept, before seen_
  std::vector<Piece> pieces_;
};

// Runs the program to its end, its output to /dev/null.
void RunQuietly(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
}

// The shell the user works in: sh with a plain prompt.
const std::vector<std::string> kShell = {"/bin/sh"};
std::vector<std::string> ShellEnvironment(const Workspace& w) {
  return {"HOME=" + w.dir, "SHELL=/bin/sh", "PS1=$ ", "ENV=", "TERM=xterm-256color", "PT_DRIVES=C=" + w.dir,
          "PT_RESIDENT_SOCKET=", "PT_SESSION="};
}

// A shell that answers, at its next prompt: the echo of a sum shows its result, which the
// typed line does not. A program that sets the terminal up as it starts may throw away
// what was typed before (tmux does), so the line is typed again while no answer comes.
bool AwaitShell(Terminal& t, const std::string& name) {
  Clock::time_point deadline = Clock::now() + kPatience;
  do {
    t.Type("echo " + name + "$((20 + 22))\r");
    if (t.AwaitText(name + "42\r\n$ ", 0, nullptr, std::chrono::seconds(3))) return true;
  } while (Clock::now() < deadline);
  return false;
}

// Seconds from the Enter of a command (`cat FILE`) to the end of its output on the terminal.
// The end is marked by a word of its own each time, which a terminal that redraws its screen
// (tmux) does not show before.
double TimeCommand(Terminal& t, const std::string& command) {
  static int count = 0;
  std::string end = "DONE" + std::to_string(++count) + "_";
  size_t from = t.Size();
  Clock::time_point start = Clock::now();
  t.Type(command + "; echo " + end + "$((40 + 2))\r");
  Clock::time_point at;
  if (!t.AwaitText(end + "42", from, &at)) return -1;
  return Seconds(at - start);
}

// pt resident over the shell, with the swap medium the settings choose.
struct ResidentPt {
  Workspace& w;
  int rows;
  Terminal t{true};
  ReferenceScreen ref{rows, kColumns};
  size_t fed = 0;
  std::string error;

  ResidentPt(Workspace& workspace, const std::vector<std::string>& medium, int terminalRows = kRows)
      : w(workspace), rows(terminalRows) {
    std::vector<std::string> env = ShellEnvironment(w);
    env.insert(env.end(), medium.begin(), medium.end());
    if (!t.Start({PT_BINARY, w.notes}, env, error, rows)) return;
    if (!t.AwaitText("Going resident.  Hotkey is <Alt Q>", 0) || !AwaitShell(t, "READY")) {
      error = "pt did not go resident";
    }
  }

  // The reference up to date with everything that came; the terminal need keep none of it.
  void Catch() {
    ref.Feed(t.Between(fed, t.Size()));
    fed = t.Size();
    t.Forget(fed);
    t.ForgetPieces();
  }

  // Alt+Q, and the time until the editor's frame is complete: status line, and the window
  // down to its last row.
  bool PopUp(double* ms) {
    Catch();
    Clock::time_point start = Clock::now(), end;
    t.Type("\x1bq");
    bool ok = AwaitEditor(&end);
    if (ok && ms) *ms = Millis(end - start);
    return ok;
  }

  // The editor's frame, when it has come.
  bool AwaitEditor(Clock::time_point* end) {
    std::string last = Workspace::NoteLine(rows - 1);
    return t.AwaitScreen(
        ref, fed, last,
        [&](const ReferenceScreen& r) {
          if (!r.Alternate()) return false;
          std::vector<std::string> shown = r.Rows();
          return shown[0].find("c:\\notes.txt") != std::string::npos && shown[1] == Workspace::NoteLine(1) &&
                 shown[size_t(rows) - 1] == last;
        },
        end);
  }

  // Escape Q opens the Quit menu; G (Goback) leaves. The time from the G until the terminal
  // shows the shell's screen as it was before the pop-up.
  bool Leave(const std::vector<std::string>& shellScreen, double* ms) {
    Catch();
    t.Type("\x1b");
    if (!t.AwaitText("Quit", fed)) return false;
    t.Type("q");
    if (!t.AwaitText("Goback", fed)) return false;
    Catch();
    Clock::time_point start = Clock::now(), end;
    t.Type("g");
    bool ok = t.AwaitScreen(
        ref, fed, "\x1b[?1049l", [&](const ReferenceScreen& r) { return !r.Alternate() && r.Text() == shellScreen; },
        &end);
    if (!ok) {
      ShowScreens("The terminal after Goback (* rows differ, = what they showed before):", ref.Text(), shellScreen);
    }
    if (ok && ms) *ms = Millis(end - start);
    return ok;
  }
};

const std::vector<std::string> kDisk = {"PT_EMS_KB=0", "PT_XMS_KB=0"};
const std::vector<std::string> kEms = {"PT_EMS_KB=4096", "PT_XMS_KB=0"};
const std::vector<std::string> kXms = {"PT_EMS_KB=0", "PT_XMS_KB=8192"};

// CPU ticks (user and system) and context switches of a process, over all its threads.
struct Usage {
  long ticks = 0, switches = 0;
};
Usage UsageOf(pid_t pid) {
  Usage u;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the name in parentheses: state is field 3, utime 14, stime 15.
    size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < line.size()) {
      size_t end = line.find(' ', at);
      if (end == std::string::npos) end = line.size();
      fields.push_back(line.substr(at, end - at));
      at = end + 1;
    }
    if (fields.size() > 12) u.ticks += std::stol(fields[11]) + std::stol(fields[12]);
    std::ifstream status(task.path() / "status");
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        u.switches += std::stol(line.substr(line.find(':') + 1));
      }
    }
  }
  return u;
}

// The screen keeper: pt's child that runs pt's own program (the shell runs another one).
pid_t KeeperOf(pid_t pt) {
  std::error_code ec;
  std::string exe = std::filesystem::read_symlink("/proc/" + std::to_string(pt) + "/exe", ec).string();
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    int parent = 0;
    if (std::sscanf(line.c_str() + close + 2, "%*c %d", &parent) != 1 || parent != pt) continue;
    if (std::filesystem::read_symlink(entry.path() / "exe", ec).string() == exe) return pid_t(std::stol(name));
  }
  return -1;
}

// Seconds of each round, and what they say.
struct Times {
  std::vector<double> seconds;
  double Best() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double Median() const {
    std::vector<double> s = seconds;
    std::nth_element(s.begin(), s.begin() + ptrdiff_t(s.size() / 2), s.end());
    return s[s.size() / 2];
  }
};

// The shells take turns, each printing the file kRounds times, so that a moment of load on
// the machine falls on no one of them alone. The median round of each is compared: the best
// round of a bare terminal varies far more between runs than its median does (the machine's
// scheduler places writer, reader and the kernel's tty work well or badly for a whole round),
// and the best of a few rounds measures that luck more than the terminal. The ratio of the
// best rounds is shown beside it.
constexpr int kRounds = 15;

// What the shells are compared on: a command, the bytes it prints and the terminal's rows.
struct Printing {
  std::string command;
  size_t bytes;
  int rows;
};

// Runs the command in each shell, round after round, and checks the shadow pt kept after the
// last round.
void CompareShells(benchmark::State& state, Workspace& w, const Printing& printing) {
  bool withTmux = OnPath("tmux");
  if (!withTmux) std::fprintf(stderr, "tmux is not installed: the comparison with tmux is skipped\n");
  // A tmux server of the run's own, its socket in the workspace, so that it goes with it.
  std::string socket = w.dir + "/tmux";
  // script(1) passes the shell's output on and does nothing else with it (its record goes to
  // /dev/null): what any program between the shell and the terminal costs.
  bool withScript = OnPath("script");
  if (!withScript) std::fprintf(stderr, "script is not installed: the comparison with it is skipped\n");
  for (auto _ : state) {
    std::string error;
    Terminal bareShell(false);
    if (!bareShell.Start(kShell, ShellEnvironment(w), error, printing.rows) || !AwaitShell(bareShell, "READY")) {
      return state.SkipWithError("the bare shell did not start");
    }
    Terminal tmuxShell(false);
    if (withTmux && (!tmuxShell.Start({"tmux", "-S", socket, "-f", "/dev/null", "new-session", "/bin/sh", ";", "set",
                                       "status", "off"},
                                      ShellEnvironment(w), error, printing.rows) ||
                     !AwaitShell(tmuxShell, "READY"))) {
      // The comparisons with the bare terminal still hold.
      RunQuietly({"tmux", "-S", socket, "kill-server"});
      std::fprintf(stderr, "The shell under tmux did not start (%s), the comparison with tmux is skipped.\n"
                   "tmux showed %zu bytes:\n%s\n", error.empty() ? "no answer" : error.c_str(), tmuxShell.Size(),
                   tmuxShell.Seen().substr(0, 2000).c_str());
      withTmux = false;
    }
    // pt resident under tmux too, on a server of its own: what the user of a terminal emulator
    // sees of pt, against the bare shell under tmux.
    Terminal tmuxPt(false);
    std::vector<std::string> ptEnvironment = ShellEnvironment(w);
    ptEnvironment.insert(ptEnvironment.end(), kEms.begin(), kEms.end());
    bool withTmuxPt = withTmux;
    if (withTmuxPt && (!tmuxPt.Start({"tmux", "-S", socket + "-pt", "-f", "/dev/null", "new-session", PT_BINARY, w.notes,
                                      ";", "set", "status", "off"},
                                     ptEnvironment, error, printing.rows) ||
                       !AwaitShell(tmuxPt, "READY"))) {
      RunQuietly({"tmux", "-S", socket + "-pt", "kill-server"});
      std::fprintf(stderr, "pt under tmux did not start, the comparison of it with the bare shell under tmux is skipped\n");
      withTmuxPt = false;
    }
    Terminal scriptShell(false);
    if (withScript && (!scriptShell.Start({"script", "-q", "-c", "/bin/sh", "/dev/null"}, ShellEnvironment(w), error, printing.rows) ||
                       !AwaitShell(scriptShell, "READY"))) {
      std::fprintf(stderr, "The shell under script did not start, the comparison with it is skipped.\n");
      withScript = false;
    }
    ResidentPt pt(w, kEms, printing.rows);
    if (!pt.error.empty()) return state.SkipWithError(pt.error.c_str());
    pid_t keeper = KeeperOf(pt.t.Pid());

    Times bare, tmux, script, throughPt, ptUnderTmux;
    double ptSeconds = 0;
    long ptTicks = 0, keeperTicks = 0;
    bool printed = true;
    for (int round = 0; round < kRounds && printed; ++round) {
      bare.seconds.push_back(TimeCommand(bareShell, printing.command));
      if (withTmux) tmux.seconds.push_back(TimeCommand(tmuxShell, printing.command));
      if (withScript) script.seconds.push_back(TimeCommand(scriptShell, printing.command));
      if (withTmuxPt) ptUnderTmux.seconds.push_back(TimeCommand(tmuxPt, printing.command));
      Usage before = UsageOf(pt.t.Pid()), keeperBefore = UsageOf(keeper);
      double p = TimeCommand(pt.t, printing.command);
      throughPt.seconds.push_back(p);
      ptTicks += UsageOf(pt.t.Pid()).ticks - before.ticks;
      keeperTicks += UsageOf(keeper).ticks - keeperBefore.ticks;
      ptSeconds += p;
      pt.Catch();  // between the rounds, where no time is taken
      for (const Times* t : {&bare, &tmux, &script, &throughPt, &ptUnderTmux}) {
        if (!t->seconds.empty() && t->seconds.back() <= 0) printed = false;
      }
    }
    if (withTmux) RunQuietly({"tmux", "-S", socket, "kill-server"});
    if (withTmuxPt) RunQuietly({"tmux", "-S", socket + "-pt", "kill-server"});
    if (!printed) return state.SkipWithError("a shell did not print it all");
    state.SetIterationTime(throughPt.Median());
    double size = double(printing.bytes) / 1e6;
    // Every round, for a reader who wants to see how much the machine varied.
    auto show = [&](const char* name, const Times& t) {
      if (t.seconds.empty()) return;
      std::fprintf(stderr, "%-7s MB/s:", name);
      for (double s : t.seconds) std::fprintf(stderr, " %6.1f", size / s);
      std::fprintf(stderr, "\n");
    };
    show("bare", bare);
    show("pt", throughPt);
    show("script", script);
    show("tmux", tmux);
    show("pt/tmux", ptUnderTmux);

    // The shadow is exact: the screen the pop-up keeps of the shell, pasted into the text
    // (PasteUserScreen, Ctrl-F10, puts its rows after the cursor's line) and saved (Ctrl-K S),
    // is the screen the reference terminal shows.
    pt.Catch();
    std::vector<std::string> shellScreen = pt.ref.Text();
    std::vector<std::string> shellRows = pt.ref.Rows();
    if (!pt.PopUp(nullptr)) return state.SkipWithError("no editor frame after the hotkey");
    pt.t.Type("\x1b[21;5~\x0bs");
    std::vector<std::string> pasted;
    Clock::time_point deadline = Clock::now() + kPatience;
    while (pasted != shellRows && Clock::now() < deadline && pt.t.Read(100)) {
      std::ifstream saved(w.notes, std::ios::binary);
      std::vector<std::string> lines;
      for (std::string line; std::getline(saved, line);) lines.push_back(line);
      if (lines.size() > shellRows.size()) {
        pasted.assign(lines.begin() + 1, lines.begin() + 1 + ptrdiff_t(shellRows.size()));
      }
    }
    if (pasted != shellRows) {
      ShowScreens("The pop-up's screen of the shell (* rows differ, = what the terminal showed):", pasted, shellRows);
      return state.SkipWithError("the shadow is not exact: the pop-up's screen of the shell differs");
    }
    if (!pt.Leave(shellScreen, nullptr)) return state.SkipWithError("pt did not go back");

    state.counters["bare_MBps"] = size / bare.Median();
    state.counters["pt_MBps"] = size / throughPt.Median();
    state.counters["pt_vs_bare"] = bare.Median() / throughPt.Median();
    state.counters["pt_vs_bare_best"] = bare.Best() / throughPt.Best();
    state.counters["pt_goal"] = 0.95;
    // How much of a core pt took while it carried the output.
    state.counters["pt_cpu"] = double(ptTicks) / double(sysconf(_SC_CLK_TCK)) / ptSeconds;
    // And its screen keeper (libvterm in a process of its own), which may go on after the output.
    if (keeper > 0) state.counters["keeper_cpu"] = double(keeperTicks) / double(sysconf(_SC_CLK_TCK)) / ptSeconds;
    if (withTmux) state.counters["tmux_vs_bare"] = bare.Median() / tmux.Median();
    if (withTmuxPt) state.counters["pt_tmux_vs_bare_tmux"] = tmux.Median() / ptUnderTmux.Median();
    if (withScript) state.counters["script_vs_bare"] = bare.Median() / script.Median();
    state.counters["shadow_exact"] = 1;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(printing.bytes));
}

void BM_ShellOutput(benchmark::State& state) {
  Workspace w;
  CompareShells(state, w, {"cat " + w.Output(), kOutputBytes, kRows});
}
BENCHMARK(BM_ShellOutput)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A full-screen program's frame: every row of an 80x25 screen drawn from its first column,
// each a few words in colours of their own, the text and the colours moving from one frame
// to the next as a program's display does.
std::string Frame(int number) {
  static const char kWords[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string f = "\x1b[H";
  for (int r = 0; r < kFrameRows; ++r) {
    f += "\x1b[" + std::to_string(r + 1) + ";1H";
    for (int word = 0; word < kColumns / 10; ++word) {
      int colour = (number + r + word) % 8;
      f += "\x1b[" + std::string(word % 3 == 0 ? "1;" : "") + std::to_string(30 + colour) + ';' +
           std::to_string(40 + (colour + 3) % 8) + 'm';
      for (int c = 0; c < 10; ++c) f += kWords[size_t(number * 7 + r * 3 + word + c) % (sizeof kWords - 1)];
    }
  }
  return f + "\x1b[0m";
}

size_t FramesBytes() {
  size_t n = 0;
  for (int i = 0; i < kFrames; ++i) n += Frame(i).size();
  return n;
}

// The frames on standard output, one write each: this program run with --write_frames.
int WriteFrames() {
  for (int i = 0; i < kFrames; ++i) {
    std::string f = Frame(i);
    for (size_t at = 0; at < f.size();) {
      ssize_t w = write(1, f.data() + at, f.size() - at);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return 1;
      at += size_t(w);
    }
  }
  return 0;
}

void BM_FrameOutput(benchmark::State& state) {
  Workspace w;
  std::error_code ec;
  std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return state.SkipWithError("this benchmark's own program is not to be found");
  CompareShells(state, w, {"'" + self + "' --write_frames", FramesBytes(), kFrameRows});
}
BENCHMARK(BM_FrameOutput)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The swap medium of the benchmark's argument, and the goal for it in milliseconds.
const std::vector<std::string>& Medium(int64_t arg) { return arg == 0 ? kDisk : arg == 1 ? kEms : kXms; }
double GoalMs(int64_t arg) { return arg == 0 ? 15 : 5; }

// pt resident with a screenful of the shell's output, the medium checked by its files.
std::unique_ptr<ResidentPt> PtWithScreen(benchmark::State& state, Workspace& w) {
  auto pt = std::make_unique<ResidentPt>(w, Medium(state.range(0)));
  if (!pt->error.empty()) {
    state.SkipWithError(pt->error.c_str());
    return nullptr;
  }
  // The editor's image on disk is swap file 1 of the session's name part (pelmannn.sw1).
  bool disk = false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(w.dir, ec)) {
    std::string name = entry.path().filename().string();
    disk = disk || (name.size() == 12 && name.rfind("pelma", 0) == 0 && name.substr(8) == ".sw1");
  }
  if (disk != (state.range(0) == 0)) {
    state.SkipWithError("the swap medium is not the one asked for");
    return nullptr;
  }
  pt->t.Type("head -c 100000 " + w.Output() + "\r");
  if (!AwaitShell(pt->t, "FULL")) {
    state.SkipWithError("the shell did not print");
    return nullptr;
  }
  return pt;
}

void PopupOrLeave(benchmark::State& state, bool leave) {
  Workspace w;
  std::unique_ptr<ResidentPt> pt = PtWithScreen(state, w);
  if (!pt) return;
  pt->Catch();
  std::vector<std::string> shellScreen = pt->ref.Text();
  double worst = 0;
  for (auto _ : state) {
    double up = 0, down = 0;
    if (!pt->PopUp(&up)) return state.SkipWithError("no editor frame after the hotkey");
    if (!pt->Leave(shellScreen, &down)) return state.SkipWithError("the shell's screen did not come back");
    double ms = leave ? down : up;
    worst = std::max(worst, ms);
    state.SetIterationTime(ms / 1000);
  }
  state.counters["worst_ms"] = worst;
  state.counters["goal_ms"] = GoalMs(state.range(0));
}
void BM_Popup(benchmark::State& state) { PopupOrLeave(state, false); }
void BM_Leave(benchmark::State& state) { PopupOrLeave(state, true); }
// 0 disk, 1 EMS, 2 XMS.
#define PT_SWAP_TIMES(name)                                                      \
  BENCHMARK(name)->ArgName("disk0_ems1_xms2")->DenseRange(0, 2)->Iterations(30) \
      ->UseManualTime()                                                         \
      ->Unit(benchmark::kMillisecond)
PT_SWAP_TIMES(BM_Popup);
PT_SWAP_TIMES(BM_Leave);

void BM_ResidentIdle(benchmark::State& state) {
  Workspace w;
  ResidentPt pt(w, kEms);
  if (!pt.error.empty()) return state.SkipWithError(pt.error.c_str());
  pid_t keeper = KeeperOf(pt.t.Pid());
  if (keeper < 0) return state.SkipWithError("pt's screen keeper is not to be found");
  for (auto _ : state) {
    Usage before = UsageOf(pt.t.Pid()), keeperBefore = UsageOf(keeper);
    // Both have run and switched already: a zero below is a measured one.
    if (before.switches == 0 || keeperBefore.switches == 0) return state.SkipWithError("no usage of pt to be read");
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));  // the time measured: nothing happens
    Usage after = UsageOf(pt.t.Pid()), keeperAfter = UsageOf(keeper);
    state.SetIterationTime(idleSeconds);
    state.counters["pt_cpu_ticks"] = double(after.ticks - before.ticks);
    state.counters["pt_wakeups"] = double(after.switches - before.switches);
    state.counters["keeper_cpu_ticks"] = double(keeperAfter.ticks - keeperBefore.ticks);
    state.counters["keeper_wakeups"] = double(keeperAfter.switches - keeperBefore.switches);
    state.counters["seconds"] = idleSeconds;
  }
  if (!pt.t.Read(0)) return state.SkipWithError("pt ended while idle");
}
BENCHMARK(BM_ResidentIdle)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

// --idle_seconds=N sets how long BM_ResidentIdle watches pt; --write_frames makes this program
// BM_FrameOutput's full-screen program; the other arguments are the benchmark library's.
int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--write_frames") == 0) return WriteFrames();
    if (std::strncmp(argv[i], "--idle_seconds=", 15) == 0) {
      idleSeconds = std::atoi(argv[i] + 15);
      if (idleSeconds <= 0) {
        std::fprintf(stderr, "--idle_seconds takes a number of seconds above 0\n");
        return 1;
      }
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
