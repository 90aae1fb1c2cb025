/*
 * Passes lists queued by the host to the PC program, oldest first, and its reports back to the
 * listener. Taking a request removes it, so later reports carry only numbers.
 */
#include "platform/dos/open_requests.h"

#include <algorithm>

#include "platform/far_ptr.h"
#include "platform/memory.h"

namespace dos {

uint16_t OpenRequests::add(const std::string& list) {
  // With the closing NUL, 511 bytes just fit; an inner NUL would cut the list short for the
  // program.
  if (list.empty() || list.size() >= kListBytes || list.find('\0') != std::string::npos) return 0;
  uint16_t number = next_++;
  if (next_ == 0) next_ = 1;  // 0 is "none"
  queue_.push_back({number, list});
  return number;
}

bool OpenRequests::serve(Memory& m, Regs& r) {
  switch (r.al()) {
    case 0x05: {
      if (queue_.empty()) {
        r.ax = 0;
        break;
      }
      Request request = std::move(queue_.front());
      queue_.pop_front();
      m.writeString(FarPtr(r.es, r.di).linear(), request.list);
      r.ax = request.number;
      break;
    }
    case 0x06: {
      Outcome outcome;
      outcome.request = r.bx;
      outcome.loaded = r.cx == 0;
      outcome.message = m.readString(FarPtr(r.ds, r.dx).linear(), kMessageBytes);
      // An SI of 100 reads only the first 64 words.
      size_t count = std::min<size_t>(r.si, kMaxFiles);
      FarPtr files(r.es, r.di);
      for (size_t i = 0; i < count; ++i) outcome.files.push_back(m.rw(files.advanced(uint32_t(i * 2)).linear()));
      if (listener_.taken) listener_.taken(outcome);
      break;
    }
    case 0x07:
      if (listener_.letGo) listener_.letGo(r.bx);
      break;
    default:
      // Leaves the registers and carry untouched for the caller.
      return false;
  }
  r.cf = false;
  return true;
}

}  // namespace dos
