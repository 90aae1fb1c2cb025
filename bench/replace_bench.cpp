// Replacing every occurrence without asking (Replace with the options GN): 1,239 occurrences
// of a word in a 177 KB file, each replaced by a longer one; the time from the command to the
// frame the terminal gets for its end (the replacements, the window painted, the frame
// rendered), against vim's :%s of the same word over the same lines (run `vim -u NONE -es`,
// timed by vim itself; skipped without vim).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/bench_editor.h"
#include "bench/on_path.h"
#include "editor/commands/search/replace_loop.h"
#include "editor/commands/search/search_options.h"
#include "editor/ui/messages.h"

namespace {

// 2478 lines of 72 and 73 characters (177 KB with their line ends); every second one holds
// the word once.
constexpr int kLines = 2478;
constexpr int kOccurrences = kLines / 2;
constexpr char kWord[] = "weight";
constexpr char kReplacement[] = "scale_w";

std::string LineText(int n) {
  char text[96];
  int k = n % 2 == 0 ? std::snprintf(text, sizeof text,
                                     "    if (count%04d > limit) { total += weight * %04d; } // and so the next",
                                     n, n % 997)
                     : std::snprintf(text, sizeof text,
                                     "    else { result%04d = compute(alpha, beta + %04d); } // or on the rest",
                                     n, n % 991);
  return std::string(text, size_t(k));
}

size_t FileBytes() {
  size_t n = 0;
  for (int i = 1; i <= kLines; ++i) n += LineText(i).size() + 1;
  return n;
}

BenchEditor& Editor() {
  static BenchEditor e(kLines, LineText);
  return e;
}

// One Replace of `from` by `to` over the whole file as the editing loop runs it: the command,
// then the loop's paint. The number of changes it reports.
unsigned ReplaceAll(const char* from, const char* to) {
  EditorData& d = ed::D();
  std::strncpy(d.model.search.searchText, from, sizeof d.model.search.searchText - 1);
  std::strncpy(d.model.search.replaceText, to, sizeof d.model.search.replaceText - 1);
  BuildPairTable(d.model.search);
  d.model.search.options = ParseSearchOptions("GN");
  d.model.search.lastCommand = cmd::Replace;
  MoveToLine(1);
  d.text.files.current.columnInLine = 1;
  ReplaceLoop(false);
  RefreshWindow();
  return unsigned(std::strtoul(d.base.report.message, nullptr, 10));
}

void BM_PtReplaceAll(benchmark::State& state) {
  BenchEditor& e = Editor();
  ed::D().base.config.ErrorBeep = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    unsigned changes = ReplaceAll(kWord, kReplacement);
    bytes += e.frame();
    state.PauseTiming();
    bool back = ReplaceAll(kReplacement, kWord) == unsigned(kOccurrences);
    e.frame();
    state.ResumeTiming();
    if (changes != unsigned(kOccurrences) || !back) {
      state.SkipWithError("the replace did not change every occurrence");
      return;
    }
  }
  state.counters["bytes_per_frame"] = double(bytes) / double(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FileBytes()));
}
BENCHMARK(BM_PtReplaceAll)->Unit(benchmark::kMillisecond);

// Each run of vim times kVimRounds substitutions, each undone by the opposite one untimed.
void BM_VimReplaceAll(benchmark::State& state) {
  constexpr int kVimRounds = 10;
  if (!OnPath("vim")) return state.SkipWithError("vim is not installed");
  const std::string& dir = Editor().dir;
  std::string file = dir + "/vim.txt", out = dir + "/vim.out";
  {
    std::ofstream f(file, std::ios::binary);
    for (int i = 1; i <= kLines; ++i) f << LineText(i) << "\n";
  }
  std::string forward = std::string("silent %s/") + kWord + "/" + kReplacement + "/g";
  std::string backward = std::string("silent %s/") + kReplacement + "/" + kWord + "/g";
  std::string command = "vim -u NONE -N -es -c 'let s=0' -c 'for i in range(" + std::to_string(kVimRounds) +
                        ") | let t=reltime() | execute \"" + forward +
                        "\" | let s+=reltimefloat(reltime(t)) | execute \"" + backward +
                        "\" | endfor' -c 'call writefile([string(s)], \"" + out + "\")' -c 'qa!' " + file +
                        " </dev/null >/dev/null 2>&1";
  for (auto _ : state) {
    std::remove(out.c_str());
    if (std::system(command.c_str()) != 0) return state.SkipWithError("vim failed");
    double seconds = 0;
    if (!(std::ifstream(out) >> seconds)) return state.SkipWithError("vim gave no time");
    state.SetIterationTime(seconds / kVimRounds);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FileBytes()));
}
BENCHMARK(BM_VimReplaceAll)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
