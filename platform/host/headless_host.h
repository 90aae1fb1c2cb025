#pragma once
// The host of tests: the clock under the test's control, console input from a script,
// console output kept, keys handed to the PC when it waits.
#include <deque>
#include <functional>
#include <string>

#include "platform/host.h"
#include "platform/pc.h"

class HeadlessHost : public Host, public ConsoleDevice {
 public:
  // Clock.
  uint64_t monotonicMicros() override { return micros_; }
  void advanceMicros(uint64_t us) { micros_ += us; }
  DateTime localNow() override { return now_; }
  void setLocalNow(const DateTime& t) { now_ = t; }

  // Console.
  ConsoleDevice& console() override { return *this; }
  void write(const uint8_t* bytes, size_t n) override { output_.append(reinterpret_cast<const char*>(bytes), n); }
  bool inputReady() override { return !input_.empty(); }
  int readByte() override {
    if (input_.empty()) return -1;
    int c = static_cast<unsigned char>(input_.front());
    input_.pop_front();
    return c;
  }
  bool cooked() const override { return cooked_; }
  void setCooked(bool on) { cooked_ = on; }
  void typeConsole(const std::string& text) { input_.insert(input_.end(), text.begin(), text.end()); }
  const std::string& output() const { return output_; }
  void clearOutput() { output_.clear(); }

  // Keys: queued by the test, handed to the PC one wait at a time. When none is left and the
  // PC waits without a time limit (for input, not for a tick), the idle callback runs: the
  // test looks at the screen there and may queue more. With still none, the wait reports
  // that nothing more will come, so a program waiting for a key fails the test instead of
  // hanging it.
  void queueKey(const KeyEvent& ev) { keys_.push_back(ev); }
  bool keysPending() const { return !keys_.empty(); }
  void setIdle(std::function<void()> onIdle) { onIdle_ = std::move(onIdle); }
  bool wait(Pc& pc, int timeoutMs) override {
    if (timeoutMs > 0) micros_ += uint64_t(timeoutMs) * 1000;
    if (keys_.empty() && onIdle_ && timeoutMs < 0) onIdle_();
    if (keys_.empty()) return false;
    pc.pressKey(keys_.front());
    keys_.pop_front();
    return true;
  }

  // Speaker.
  void speaker(bool on, uint32_t hz) override {
    speakerOn_ = on;
    speakerHz_ = hz;
    if (on) tones_.push_back(hz);
  }
  bool speakerOn() const { return speakerOn_; }
  const std::deque<uint32_t>& tones() const { return tones_; }
  void clearTones() { tones_.clear(); }

 private:
  uint64_t micros_ = 1000000;
  DateTime now_{1990, 2, 14, 3, 12, 30, 15, 0};
  std::deque<char> input_;
  std::string output_;
  bool cooked_ = true;
  std::deque<KeyEvent> keys_;
  std::function<void()> onIdle_;
  bool speakerOn_ = false;
  uint32_t speakerHz_ = 0;
  std::deque<uint32_t> tones_;
};
