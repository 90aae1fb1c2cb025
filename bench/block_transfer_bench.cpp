// What the block commands cost on large blocks: sorting a 10 000-line column block, and
// copying a 5 000-line block into the scrap.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_editor.h"
#include "editor/text/block.h"

namespace {

// Two keys per line: the line number and an unrelated permutation of it.
std::string SortLine(int n) {
  char text[16];
  int k = std::snprintf(text, sizeof text, "%05d %05d", n, (n * 7919) % 10000);
  return std::string(text, size_t(k));
}

void Mark(uint8_t type, int lines, int16_t begin, int16_t end) {
  BlockState& k = ed::Block();
  k.fileId = ed::D().text.files.current.fileNumber;
  k.type = type;
  k.beginLine = 1, k.endLine = int16_t(lines);
  k.beginColumn = begin, k.endColumn = end;
  k.marked = 1;
}

// The block marked before each run (untimed), then the command.
void Run(benchmark::State& state, uint8_t type, int lines, int16_t begin, int16_t end,
         uint16_t command) {
  for (auto _ : state) {
    state.PauseTiming();
    Mark(type, lines, begin, end);
    state.ResumeTiming();
    benchmark::DoNotOptimize(Dispatch({.command = command}));
  }
}

void BM_SortColumnBlock(benchmark::State& state) {
  constexpr int kLines = 10000;
  BenchEditor e(kLines, SortLine);
  bool second = false;
  for (auto _ : state) {
    state.PauseTiming();
    // Alternating keys: each sort finds the lines in an order unrelated to its own.
    Mark(kColumnBlock, kLines, second ? 7 : 1, second ? 12 : 6);
    second = !second;
    state.ResumeTiming();
    benchmark::DoNotOptimize(Dispatch({.command = cmd::Sort}));
  }
}
BENCHMARK(BM_SortColumnBlock)->Unit(benchmark::kMillisecond);

void BM_CopyLineBlock(benchmark::State& state) {
  BenchEditor e(5000, SortLine);
  Run(state, kLineBlock, 5000, 1, 513, cmd::Copy);
}
BENCHMARK(BM_CopyLineBlock)->Unit(benchmark::kMillisecond);

void BM_CopyColumnBlock(benchmark::State& state) {
  BenchEditor e(5000, SortLine);
  Run(state, kColumnBlock, 5000, 3, 9, cmd::Copy);
}
BENCHMARK(BM_CopyColumnBlock)->Unit(benchmark::kMillisecond);

}  // namespace
