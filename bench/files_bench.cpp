// Loading and saving through the hosted DOS: a source file of 250 KB, and the largest file
// the far heap holds with room for the line records, read into a file of the ring and
// written back by SaveFile (temporary file, backup, renames).
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>

#include "bench/bench_editor.h"
#include "editor/app/editing_loop.h"
#include "editor/model/loader.h"
#include "editor/model/saver.h"

namespace {

std::string SourceText(size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) {
    text += "    if (count" + std::to_string(i) + " > limit) { total += weight * " +
            std::to_string(i % 97) + "; }\r\n";
  }
  return text;
}

// The bench file of the editor, its disk file holding the text.
struct LoadedFile {
  BenchEditor editor{1, [](int) { return std::string(); }};
  explicit LoadedFile(size_t bytes) {
    std::ofstream(editor.dir + "/bench.c", std::ios::binary) << SourceText(bytes);
    std::strcpy(ed::Loop().tempName, "1234599.qqq");  // the start-up's name from the clock
  }
  // The file read again from disk, as the first time it becomes current.
  int16_t reload() {
    FileRecord& f = ed::CurrentFile();
    FreeAllLines();
    f.loaded = 0;
    return EnsureLoaded();
  }
};

void BM_Load(benchmark::State& state) {
  size_t bytes = size_t(state.range(0)) * 1024;
  LoadedFile file(bytes);
  for (auto _ : state) {
    if (file.reload() != 0) state.SkipWithError("not loaded whole");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["lines"] = double(int(ed::CurrentFile().lineCount));
}

void BM_Save(benchmark::State& state) {
  size_t bytes = size_t(state.range(0)) * 1024;
  LoadedFile file(bytes);
  if (file.reload() != 0) state.SkipWithError("not loaded whole");
  for (auto _ : state) {
    if (SaveFile({}) != 1) state.SkipWithError("not saved");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// 250 KB, and 400 KB: about what the 512 KB heap of the bench editor takes with its records.
BENCHMARK(BM_Load)->Arg(250)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(250)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
