// Search throughput over a file that fills the far heap: Find for a string that is not there
// (so every line is scanned), plain and ignoring case, with a first byte that is common in the
// text and one that never occurs; against memchr over the same bytes laid end to end (they sit
// in the caches) and over the same lines repeated far beyond the caches (the limit of reading
// memory on this machine); and against vim's search() over the same lines (run
// `vim -u NONE -es`, timed by vim itself; skipped without vim). MB/s is the text scanned per
// second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_editor.h"
#include "editor/commands/search/run_search.h"
#include "editor/commands/search/search_options.h"

namespace {

// About 68 bytes a line: 6500 lines fill most of the 512 KB heap.
constexpr int kLines = 6500;

std::string LineText(int n) {
  return "    total_" + std::to_string(n % 977) + " = compute(alpha, beta + " + std::to_string(n) +
         "); // the next step";
}

BenchEditor& Editor() {
  static BenchEditor e(kLines, LineText);
  return e;
}

size_t TextBytes() {
  size_t n = 0;
  for (int i = 1; i <= kLines; ++i) n += LineText(i).size();
  return n;
}

void Search(benchmark::State& state, const char* pattern, const char* options) {
  Editor();
  EditorData& d = ed::D();
  d.base.config.ErrorBeep = 0;
  std::strncpy(d.model.search.searchText, pattern, sizeof d.model.search.searchText - 1);
  BuildPairTable(d.model.search);
  d.model.search.options = ParseSearchOptions(options);
  d.model.search.lastCommand = cmd::Find;
  for (auto _ : state) {
    MoveToLine(1);
    d.text.files.current.columnInLine = 1;
    benchmark::DoNotOptimize(RunSearch(1, false));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TextBytes()));
}

void Memchr(benchmark::State& state, char byte) {
  std::string all;
  for (int i = 1; i <= kLines; ++i) all += LineText(i);
  for (auto _ : state) benchmark::DoNotOptimize(std::memchr(all.data(), byte, all.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(all.size()));
}

// The same lines repeated over 256 MB, far more than the caches hold: what reading memory
// itself allows, the limit for text that is not already in a cache.
void MemchrBeyondCaches(benchmark::State& state, char byte) {
  constexpr size_t kBytes = size_t(256) << 20;
  std::string all;
  all.reserve(kBytes + 128);
  for (int i = 1; all.size() < kBytes; ++i) all += LineText(i % kLines + 1);
  for (auto _ : state) benchmark::DoNotOptimize(std::memchr(all.data(), byte, all.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(all.size()));
}

// Each run of vim times kVimSearches searches of a string that is not there.
void Vim(benchmark::State& state, const char* pattern) {
  constexpr int kVimSearches = 20;
  if (std::system("command -v vim >/dev/null 2>&1") != 0) {
    state.SkipWithError("vim is not on the PATH");
    return;
  }
  const std::string& dir = Editor().dir;
  std::string file = dir + "/vim.txt", out = dir + "/vim.out";
  {
    std::ofstream f(file, std::ios::binary);
    for (int i = 1; i <= kLines; ++i) f << LineText(i) << "\n";
  }
  std::string command = "vim -u NONE -N -es -c 'let t=reltime()' -c 'for i in range(" +
                        std::to_string(kVimSearches) + ") | call search(\"" + pattern +
                        "\", \"w\") | endfor' -c 'call writefile([string(reltimefloat(reltime(t)))], \"" +
                        out + "\")' -c 'qa!' " + file + " </dev/null >/dev/null 2>&1";
  for (auto _ : state) {
    std::remove(out.c_str());
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("vim failed");
      return;
    }
    double seconds = 0;
    std::ifstream(out) >> seconds;
    state.SetIterationTime(seconds / kVimSearches);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TextBytes()));
}

void BM_FindCommonFirstByte(benchmark::State& s) { Search(s, "total_9999", ""); }
void BM_FindRareFirstByte(benchmark::State& s) { Search(s, "Zebra", ""); }
void BM_FindIgnoreCaseCommonFirstByte(benchmark::State& s) { Search(s, "total_9999", "i"); }
void BM_FindIgnoreCaseRareFirstByte(benchmark::State& s) { Search(s, "zebra", "i"); }
void BM_FindWholeWords(benchmark::State& s) { Search(s, "total", "w"); }
void BM_MemchrRareByte(benchmark::State& s) { Memchr(s, 'Z'); }
void BM_MemchrRareByteBeyondCaches(benchmark::State& s) { MemchrBeyondCaches(s, 'Z'); }
void BM_VimCommonFirstByte(benchmark::State& s) { Vim(s, "total_9999"); }
void BM_VimRareFirstByte(benchmark::State& s) { Vim(s, "Zebra"); }

BENCHMARK(BM_FindCommonFirstByte);
BENCHMARK(BM_FindRareFirstByte);
BENCHMARK(BM_FindIgnoreCaseCommonFirstByte);
BENCHMARK(BM_FindIgnoreCaseRareFirstByte);
BENCHMARK(BM_FindWholeWords);
BENCHMARK(BM_MemchrRareByte);
BENCHMARK(BM_MemchrRareByteBeyondCaches);
BENCHMARK(BM_VimCommonFirstByte)->UseManualTime()->Iterations(5);
BENCHMARK(BM_VimRareFirstByte)->UseManualTime()->Iterations(5);

}  // namespace
