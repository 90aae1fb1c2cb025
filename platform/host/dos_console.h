#pragma once
// DOS's CON on a PC with a keyboard: input is read from the BIOS keyboard ring through
// INT 16h, as DOS's console driver reads it, so that keys a program stores there (INT 16h
// AH=05h) reach a console reader and a hook on INT 16h sees the reads. Keys with no
// character come as 0 and the scan code. Output goes where the host sends it.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/host.h"

class KeyboardConsole : public ConsoleDevice {
 public:
  using Output = std::function<void(const uint8_t* bytes, size_t n)>;
  explicit KeyboardConsole(Output out) : out_(std::move(out)) {}

  // The PC whose keyboard is read; none: no input ever comes.
  void attach(Pc* pc) { pc_ = pc; }

  void write(const uint8_t* bytes, size_t n) override { out_(bytes, n); }
  bool inputReady() override;
  int readByte() override;

 private:
  Output out_;
  Pc* pc_ = nullptr;
  int scanNext_ = -1;  // the second byte of a key without a character
};
