// Output of a program in a pseudo-terminal passed on to the terminal (here /dev/null),
// bare and through the screen shadow, and the shadow and libvterm alone on memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/screen_shadow.h"
#include "platform/host/shell_session.h"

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

// cat of the file in a pseudo-terminal, read and passed to /dev/null; then, when asked,
// into the session's shadow as the resident host does. Returns the bytes passed.
size_t relay(const std::string& file, ShellSession& session, bool withShadow) {
  termios mode{};
  cfmakeraw(&mode);  // bytes as they are: the benchmark's file already has CR LF
  std::string error;
  if (!session.start({"cat", file}, &mode, {}, error)) std::abort();
  int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
  size_t total = 0;
  static uint8_t buffer[1 << 16];
  for (;;) {
    pollfd p{session.masterFd(), POLLIN, 0};
    if (poll(&p, 1, -1) < 0) break;
    ssize_t n = read(session.masterFd(), buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;  // EIO: cat is done
    if (write(sink, buffer, size_t(n)) != n) std::abort();  // the terminal first, as pt does
    if (withShadow) session.sawOutput(buffer, size_t(n));
    total += size_t(n);
  }
  close(sink);
  session.wait();
  return total;
}

void passThrough(benchmark::State& state, bool withShadow, bool coloured) {
  const std::string& file = outputFile(coloured);
  size_t bytes = 0;
  for (auto _ : state) {
    ShellSession session(50, 160);
    bytes += relay(file, session, withShadow);
    if (withShadow) benchmark::DoNotOptimize(session.shadow().cell(49, 0));  // the next pop-up's screen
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
