#pragma once
// Files the host asks the program on the PC to open (`pt --open`, `pt --wait` handed to the
// resident pt): each request a list of DOS names, separated by blanks, that the program takes
// when it can (the editor: when it next waits for a command) and adds to its files as its
// EditFile prompt would. The program tells what came of each request, and which of its files
// it let go since, so that the one who asked learns when they are done with.
//
// INT 21h AH=7Fh, the host services:
//   AL=05h take: ES:DI a buffer of kListBytes; AX the request's number, 0 when none waits,
//          the list NUL-terminated in the buffer.
//   AL=06h taken: BX the request's number, CX 0 when its files were loaded, else 1; DS:DX a
//          NUL-terminated message (at most kMessageBytes); ES:DI SI file numbers, the words
//          by which the program knows the request's files.
//   AL=07h let go: BX the number of a file the program no longer holds.
// On another DOS the calls fail with error 1.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/regs.h"

class Memory;

namespace dos {

class OpenRequests {
 public:
  static constexpr size_t kListBytes = 512;  // with the closing NUL
  static constexpr size_t kMessageBytes = 128;
  static constexpr size_t kMaxFiles = 64;

  struct Outcome {
    uint16_t request = 0;
    bool loaded = true;
    std::string message;
    std::vector<uint16_t> files;
  };
  struct Listener {
    std::function<void(const Outcome&)> taken;
    std::function<void(uint16_t file)> letGo;
  };

  // Queues a list (at most kListBytes - 1 bytes, else refused with 0); its number.
  uint16_t add(const std::string& list);
  bool pending() const { return !queue_.empty(); }
  void setListener(Listener listener) { listener_ = std::move(listener); }

  // AL=05h to 07h; false for any other AL.
  bool serve(Memory& m, Regs& r);

 private:
  struct Request {
    uint16_t number;
    std::string list;
  };
  std::deque<Request> queue_;
  uint16_t next_ = 1;
  Listener listener_;
};

}  // namespace dos
