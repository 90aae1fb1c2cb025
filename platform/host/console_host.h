#pragma once
// The host of a command-line program: DOS's console is the process's stdin and stdout. The
// terminal stays in its own (canonical) mode, so its line editing and echo serve DOS's
// buffered input.
#include <cstdint>
#include <vector>

#include "platform/host.h"

class ConsoleHost : public Host, public ConsoleDevice {
 public:
  explicit ConsoleHost(int inFd = 0, int outFd = 1);

  uint64_t monotonicMicros() override;
  DateTime localNow() override;
  ConsoleDevice& console() override { return *this; }
  // True when input is readable (or the timeout passed); false when the input has ended
  // and nothing else can come (timeout -1).
  bool wait(Pc& pc, int timeoutMs) override;

  void write(const uint8_t* bytes, size_t n) override;
  // Also true at the end of input: a read does not block then, it gives -1.
  bool inputReady() override;
  int readByte() override;
  bool cooked() const override { return true; }

 private:
  // Reads what the input has into the buffer; waits for it when block is set.
  void fill(bool block);

  int in_, out_;
  std::vector<uint8_t> buffer_;
  size_t next_ = 0;
  bool ended_ = false;
};
