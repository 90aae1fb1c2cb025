#pragma once
// The editor's far heap taken whole, so that the next allocation of any size fails, and
// given back when the test is done with it.
#include <utility>
#include <vector>

#include "editor/base/editor.h"
#include "runtime/far_heap.h"

class HeapFiller {
 public:
  void fill() {
    const rt::Program& p = ed::prog();
    for (uint32_t n; (n = rt::FarLargest(p)) >= 16;) take(n);
    while (take(8)) {
    }
  }
  void giveBack() {
    for (const auto& [block, bytes] : taken_) rt::FarFree(ed::prog(), block, bytes);
    taken_.clear();
  }

 private:
  bool take(uint32_t bytes) {
    FarPtr block = rt::FarAlloc(ed::prog(), bytes);
    if (block.isNull()) return false;
    taken_.emplace_back(block, bytes);
    return true;
  }
  std::vector<std::pair<FarPtr, uint32_t>> taken_;
};
