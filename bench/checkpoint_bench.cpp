// What a checkpoint of the editor's text costs, on the headless PC with PT.EXE resident and
// popped up over a 2000-line file, its swap directory in /tmp:
// - BM_Checkpoint: one checkpoint (service 37: the image written to a new file, committed,
//   put in place), with the disk medium and with EMS.
// - BM_KeyToFrame: from a key to the host's next wait (where the terminal host sends the
//   frame), the key typed after a pause that checkpointed (a typed character before it) and
//   after one that did not (a cursor move before it). A key that comes while a checkpoint is
//   being written waits for it: BM_Checkpoint is that delay at most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/app/pt_program.h"
#include "editor/base/editor.h"
#include "host/command_processor.h"
#include "kernel/service.h"
#include "platform/bios/key_names.h"
#include "platform/boot.h"
#include "platform/dos/file_system.h"
#include "platform/host/headless_host.h"
#include "platform/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// The headless host, noting when the PC first waits after a key was handed over.
class TimedHost : public HeadlessHost {
 public:
  bool wait(Pc& pc, int timeoutMs) override {
    if (keyAt_ && !waitedAt_) waitedAt_ = Clock::now();
    bool more = HeadlessHost::wait(pc, timeoutMs);
    return more;
  }
  void typeTimed(std::string_view script) {
    for (const auto& k : bios::keysFromScript(script)) queueKey(k);
    keyAt_ = Clock::now();
    waitedAt_.reset();
  }
  bool timing() const { return keyAt_.has_value(); }
  // Seconds from the key to the wait, once it came.
  double keyToWait() {
    double s = std::chrono::duration<double>(*waitedAt_ - *keyAt_).count();
    keyAt_.reset();
    return s;
  }

 private:
  std::optional<Clock::time_point> keyAt_, waitedAt_;
};

// Runs PT.EXE over a file; step runs at each wait of the pop-up without keys (the editor
// up, every pause slept through on the headless clock) until it answers false.
void WithEditorUp(uint32_t emsKb, const std::function<bool(TimedHost&)>& step) {
  char pattern[] = "/tmp/pt-checkpoint-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);
  {
    std::ofstream f(dir + "/notes.txt", std::ios::binary);
    for (int i = 1; i <= 2000; ++i) f << "notes line " << i << ": some text of the notes\r\n";
  }
  TimedHost host;
  Pc pc{host};
  PcSettings s;
  s.dos.drives.roots = {{'C', dir}};
  s.emsKb = emsKb;
  bootPc(pc, s);
  pc.dos()->files().setCurrentFromHost(dir);
  ed::registerPt(*pc.dos(), "");
  bool going = true;
  host.setIdle([&] { going = going && step(host); });
  ed::RunPtSession(pc, "notes.txt");
  std::filesystem::remove_all(dir);
}

void BM_Checkpoint(benchmark::State& state) {
  WithEditorUp(uint32_t(state.range(0)), [&](TimedHost&) {
    for (auto _ : state) {
      if (kernel::CheckpointEditor(ed::prog(), false) != kernel::kCheckpointDone) {
        state.SkipWithError("the checkpoint failed");
        break;
      }
    }
    return false;
  });
  state.SetLabel(state.range(0) ? "ems" : "disk");
}
BENCHMARK(BM_Checkpoint)->Arg(0)->Arg(4096)->Unit(benchmark::kMillisecond);

// range(0): 1 when each key changes the text, so that the pause after it checkpoints.
void BM_KeyToFrame(benchmark::State& state) {
  const bool checkpointing = state.range(0) != 0;
  constexpr int kSamples = 200;
  std::vector<double> samples;
  WithEditorUp(0, [&](TimedHost& host) {
    if (!samples.empty() || host.timing()) samples.push_back(host.keyToWait());
    if (samples.size() >= size_t(kSamples)) return false;
    host.typeTimed(checkpointing ? "a" : "<Right>");
    return true;
  });
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(samples[i++ % samples.size()]);
  std::sort(samples.begin(), samples.end());
  state.counters["median_us"] = samples[samples.size() / 2] * 1e6;
  state.counters["max_us"] = samples.back() * 1e6;
  state.SetLabel(checkpointing ? "typing: each pause checkpoints" : "moving: no checkpoint");
}
BENCHMARK(BM_KeyToFrame)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
