// Output of a program in a pseudo-terminal passed on to the terminal (here /dev/null),
// bare and through the screen shadow, and the shadow and libvterm alone on memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/pty.h"
#include "platform/host/screen_shadow.h"
#include "platform/host/shell_output.h"

namespace {

// Lines as a build log or a listing prints them: plain, or with colour changes.
std::string output(bool coloured, size_t bytes) {
  std::string s;
  int i = 0;
  while (s.size() < bytes) {
    if (coloured) {
      s += "\x1b[01;34mdir" + std::to_string(i) + "\x1b[0m  \x1b[01;32mprogram\x1b[0m  file-" + std::to_string(i) +
           ".txt\x1b[K\r\n";
    } else {
      s += "src/module" + std::to_string(i % 97) + "/file" + std::to_string(i) +
           ".cpp:123:45: note: some ordinary text of a line\r\n";
    }
    ++i;
  }
  return s;
}

// A file of that output, removed at exit.
const std::string& outputFile(bool coloured) {
  static std::string files[2];
  std::string& f = files[coloured];
  if (f.empty()) {
    char name[] = "/tmp/shadow-bench-XXXXXX";
    int fd = mkstemp(name);
    std::string s = output(coloured, 64u << 20);
    if (fd < 0 || write(fd, s.data(), s.size()) != ssize_t(s.size())) std::abort();
    close(fd);
    f = name;
    std::atexit([] {
      for (const std::string& n : files) {
        if (!n.empty()) unlink(n.c_str());
      }
    });
  }
  return f;
}

// cat of the file in a pseudo-terminal, relayed to /dev/null; through a shadow when one
// is given. Returns the bytes relayed.
size_t relay(const std::string& file, ScreenShadow* shadow) {
  PseudoTerminal pty;
  PseudoTerminal::Options o;
  o.argv = {"cat", file};
  termios mode{};
  cfmakeraw(&mode);  // bytes as they are: the benchmark's file already has CR LF
  o.mode = &mode;
  std::string error;
  if (!pty.start(o, error)) std::abort();
  int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
  size_t total = 0;
  auto toTerminal = [&](const uint8_t* bytes, size_t n) {
    if (write(sink, bytes, n) != ssize_t(n)) std::abort();
  };
  static uint8_t buffer[1 << 16];
  for (;;) {
    pollfd p{pty.masterFd(), POLLIN, 0};
    if (poll(&p, 1, -1) < 0) break;
    ssize_t n;
    if (shadow) {
      n = relayShellOutput(pty, *shadow, toTerminal);
    } else if ((n = pty.read(buffer, sizeof buffer)) > 0) {
      toTerminal(buffer, size_t(n));
    }
    if (n < 0) break;
    total += size_t(n);
  }
  close(sink);
  pty.wait();
  return total;
}

void passThrough(benchmark::State& state, bool withShadow, bool coloured) {
  const std::string& file = outputFile(coloured);
  size_t bytes = 0;
  for (auto _ : state) {
    ScreenShadow shadow(50, 160);
    bytes += relay(file, withShadow ? &shadow : nullptr);
    if (withShadow) benchmark::DoNotOptimize(shadow.cell(49, 0));  // the next pop-up's screen
  }
  state.SetBytesProcessed(int64_t(bytes));
}

void BM_PassThroughBare(benchmark::State& s) { passThrough(s, false, false); }
void BM_PassThroughShadow(benchmark::State& s) { passThrough(s, true, false); }
void BM_PassThroughBareColoured(benchmark::State& s) { passThrough(s, false, true); }
void BM_PassThroughShadowColoured(benchmark::State& s) { passThrough(s, true, true); }
BENCHMARK(BM_PassThroughBare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassThroughShadow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassThroughBareColoured)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassThroughShadowColoured)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shadow's own cost on memory, in pty-sized pieces, against libvterm parsing it all.
void BM_ShadowFeed(benchmark::State& state) {
  std::string s = output(state.range(0) != 0, 8u << 20);
  for (auto _ : state) {
    ScreenShadow shadow(50, 160);
    for (size_t at = 0; at < s.size(); at += 4096) {
      shadow.feed(reinterpret_cast<const uint8_t*>(s.data() + at), std::min<size_t>(4096, s.size() - at));
    }
    benchmark::DoNotOptimize(shadow.cell(49, 0));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
BENCHMARK(BM_ShadowFeed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LibvtermFeed(benchmark::State& state) {
  std::string s = output(state.range(0) != 0, 8u << 20);
  for (auto _ : state) {
    VTerm* vt = vterm_new(50, 160);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_SCROLL);
    vterm_screen_reset(screen, 1);
    for (size_t at = 0; at < s.size(); at += 4096) vterm_input_write(vt, s.data() + at, std::min<size_t>(4096, s.size() - at));
    vterm_free(vt);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
BENCHMARK(BM_LibvtermFeed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
