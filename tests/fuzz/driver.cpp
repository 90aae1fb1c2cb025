// Runs a fuzz target where libFuzzer is not at hand: every input file named on the command
// line or lying in a directory named there (the seed corpus, the kept crashing inputs), then
// inputs made from those by a seeded generator, so a run is the same on every machine.
//
//   NAME_fuzz [--runs=N] [--seed=S] [--max_len=N] [--max_total_time=SECONDS]
//             [--artifact_prefix=PATH] FILE|DIRECTORY...
//
// An input that fails (a property, a crash, a sanitizer report) is written to
// PATH + "crash-" + its hash; copied into tests/fuzz/crashes/NAME/ it is a failing test case.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

// The input being run and where a failing one goes: read by the crash handler.
const Input* gCurrent = nullptr;
char gArtifact[4096];

uint64_t Hash(const Input& in) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : in) h = (h ^ b) * 1099511628211ull;
  return h;
}

void KeepCurrent() {
  if (!gCurrent || !gArtifact[0]) return;
  int fd = open(gArtifact, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < gCurrent->size()) {
    ssize_t n = write(fd, gCurrent->data() + done, gCurrent->size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
  const char note[] = "the failing input is kept in ";
  (void)!write(2, note, sizeof note - 1);
  (void)!write(2, gArtifact, strlen(gArtifact));
  (void)!write(2, "\n", 1);
}

void OnFatalSignal(int sig) {
  KeepCurrent();
  signal(sig, SIG_DFL);
  raise(sig);
}

// splitmix64: small, and the same sequence everywhere.
struct Random {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t below(size_t n) { return n ? size_t(next() % n) : 0; }
};

// Bytes that sequences, names and numbers are made of.
constexpr uint8_t kInteresting[] = {0x00, 0x01, 0x0A, 0x0D, 0x1B, 0x7F, 0x80, 0xFF, ' ', '.',
                                    '/', ';', ':', '=', '[', 'O', '?', '~', 'u', '0', '1',
                                    '9', '*', '\\', 0xC3, 0xE2, 0x03, 'V'};

Input Mutate(const std::vector<Input>& pool, Random& rnd, size_t maxLen) {
  Input in = pool.empty() ? Input() : pool[rnd.below(pool.size())];
  size_t steps = 1 + rnd.below(8);
  for (size_t s = 0; s < steps; ++s) {
    size_t at = rnd.below(in.size() + 1);
    switch (rnd.below(7)) {
      case 0:
        if (!in.empty()) in[rnd.below(in.size())] ^= uint8_t(1u << rnd.below(8));
        break;
      case 1:
        if (!in.empty()) in[rnd.below(in.size())] = uint8_t(rnd.next());
        break;
      case 2:
        if (!in.empty()) in[rnd.below(in.size())] = kInteresting[rnd.below(sizeof kInteresting)];
        break;
      case 3: {  // insert random or interesting bytes
        size_t n = 1 + rnd.below(8);
        for (size_t i = 0; i < n; ++i) {
          uint8_t b = rnd.below(2) ? uint8_t(rnd.next())
                                   : kInteresting[rnd.below(sizeof kInteresting)];
          in.insert(in.begin() + long(at), b);
        }
        break;
      }
      case 4: {  // delete a range
        size_t n = std::min(in.size() - std::min(at, in.size()), 1 + rnd.below(16));
        in.erase(in.begin() + long(at), in.begin() + long(at + n));
        break;
      }
      case 5: {  // repeat a range
        if (in.empty()) break;
        size_t from = rnd.below(in.size());
        size_t n = std::min(in.size() - from, 1 + rnd.below(32));
        Input piece(in.begin() + long(from), in.begin() + long(from + n));
        in.insert(in.begin() + long(at), piece.begin(), piece.end());
        break;
      }
      case 6: {  // splice in a piece of another input
        if (pool.empty()) break;
        const Input& other = pool[rnd.below(pool.size())];
        if (other.empty()) break;
        size_t from = rnd.below(other.size());
        size_t n = std::min(other.size() - from, 1 + rnd.below(64));
        in.insert(in.begin() + long(at), other.begin() + long(from),
                  other.begin() + long(from + n));
        break;
      }
    }
  }
  if (in.size() > maxLen) in.resize(maxLen);
  return in;
}

bool ReadFile(const std::filesystem::path& p, Input& out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

void Run(const Input& in, const std::string& prefix) {
  gCurrent = &in;
  char name[32];
  std::snprintf(name, sizeof name, "crash-%016llx", static_cast<unsigned long long>(Hash(in)));
  std::snprintf(gArtifact, sizeof gArtifact, "%s%s", prefix.c_str(), name);
  LLVMFuzzerTestOneInput(in.data(), in.size());
  gCurrent = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t runs = 0, seed = 1;
  size_t maxLen = 0;  // 0: 4096, or the longest input from files when that is longer
  double seconds = 0;
  std::string prefix;
  std::vector<Input> pool;
  size_t files = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* option) -> const char* {
      size_t n = std::strlen(option);
      return a.compare(0, n, option) == 0 ? argv[i] + n : nullptr;
    };
    if (const char* v = value("--runs=")) {
      runs = std::strtoull(v, nullptr, 10);
    } else if (const char* v = value("--seed=")) {
      seed = std::strtoull(v, nullptr, 10);
    } else if (const char* v = value("--max_len=")) {
      maxLen = std::strtoull(v, nullptr, 10);
    } else if (const char* v = value("--max_total_time=")) {
      seconds = std::strtod(v, nullptr);
    } else if (const char* v = value("--artifact_prefix=")) {
      prefix = v;
    } else if (std::filesystem::is_directory(a)) {
      std::vector<std::filesystem::path> paths;
      for (const auto& e : std::filesystem::directory_iterator(a)) {
        if (e.is_regular_file()) paths.push_back(e.path());
      }
      std::sort(paths.begin(), paths.end());
      for (const auto& p : paths) {
        Input in;
        if (ReadFile(p, in)) pool.push_back(std::move(in)), ++files;
      }
    } else if (std::filesystem::exists(a)) {
      Input in;
      if (!ReadFile(a, in)) {
        std::fprintf(stderr, "cannot read %s\n", a.c_str());
        return 2;
      }
      pool.push_back(std::move(in));
      ++files;
    }
    // A directory that does not exist (no crashing input kept yet) holds nothing.
  }
  if (maxLen == 0) {
    maxLen = 4096;
    for (const Input& in : pool) maxLen = std::max(maxLen, in.size());
  }
  for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) signal(sig, OnFatalSignal);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(KeepCurrent);
#endif

  for (const Input& in : pool) Run(in, prefix);
  Random rnd{seed};
  auto start = std::chrono::steady_clock::now();
  uint64_t done = 0;
  for (;; ++done) {
    if (seconds > 0) {
      std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
      if (spent.count() >= seconds) break;
    } else if (done >= runs) {
      break;
    }
    Input in = Mutate(pool, rnd, maxLen);
    Run(in, prefix);
    // Some of the generated inputs breed further ones.
    if (rnd.below(8) == 0 && pool.size() < 512) pool.push_back(std::move(in));
  }
  std::printf("%zu inputs from files, %llu generated: no failure\n", files,
              static_cast<unsigned long long>(done));
  return 0;
}
