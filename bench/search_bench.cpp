// Search throughput over a file that fills the far heap: Find for a string that is not there
// (so every line is scanned), plain and ignoring case, with a first byte that is common in the
// text and one that never occurs; against memchr over the same bytes laid end to end, the
// memory-speed limit of this machine. MB/s is the text scanned per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_editor.h"
#include "editor/search/run_search.h"
#include "editor/search/search_options.h"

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
  d.config.ErrorBeep = 0;
  std::strncpy(d.search.searchText, pattern, sizeof d.search.searchText - 1);
  BuildPairTable(d.search);
  d.search.options = ParseSearchOptions(options);
  d.search.lastCommand = cmd::Find;
  for (auto _ : state) {
    MoveToLine(1);
    d.files.current.columnInLine = 1;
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

void BM_FindCommonFirstByte(benchmark::State& s) { Search(s, "total_9999", ""); }
void BM_FindRareFirstByte(benchmark::State& s) { Search(s, "Zebra", ""); }
void BM_FindIgnoreCaseCommonFirstByte(benchmark::State& s) { Search(s, "total_9999", "i"); }
void BM_FindIgnoreCaseRareFirstByte(benchmark::State& s) { Search(s, "zebra", "i"); }
void BM_FindWholeWords(benchmark::State& s) { Search(s, "total", "w"); }
void BM_MemchrRareByte(benchmark::State& s) { Memchr(s, 'Z'); }

BENCHMARK(BM_FindCommonFirstByte);
BENCHMARK(BM_FindRareFirstByte);
BENCHMARK(BM_FindIgnoreCaseCommonFirstByte);
BENCHMARK(BM_FindIgnoreCaseRareFirstByte);
BENCHMARK(BM_FindWholeWords);
BENCHMARK(BM_MemchrRareByte);

}  // namespace
