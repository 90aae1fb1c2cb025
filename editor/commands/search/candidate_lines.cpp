#include "editor/commands/search/candidate_lines.h"

#include <cstddef>
#include <cstring>

#include "editor/commands/edit/edit_context.h"
#include "platform/little_endian.h"

using namespace edit;

namespace {

// A line record looked at: its address as the list holds it (segment in the high word) and
// its text as a linear address. No constructor: the stretch's array is not cleared at a call.
struct Piece {
  uint32_t link;
  uint32_t text;
  uint16_t length;
};

constexpr size_t kFirstStretch = 1;  // records in the first scan: a common anchor is near
constexpr size_t kStretch = 1024;    // the most, reached by doubling while nothing is found
constexpr uint32_t kMaxGap = 64;     // bytes between two records that still count as adjoining

const uint8_t* MemoryBase() { return ed::mem().at(0, Memory::kSize); }

// A little-endian word of memory.
template <class T>
T Load(const uint8_t* at) {
  return *reinterpret_cast<const LittleEndian<T>*>(at);
}

uint32_t LinearOf(uint32_t link) { return ((link >> 16) << 4) + (link & 0xFFFF); }

// The record the link names, read straight from memory, with the link to the record after
// it (before it when back); false when it does not lie wholly inside memory.
bool ReadPiece(const uint8_t* base, uint32_t link, bool back, Piece* out, uint32_t* onward) {
  uint32_t lin = LinearOf(link);
  if (lin > Memory::kSize - sizeof(LineRecord)) return false;
  uint16_t length = Load<uint16_t>(base + lin + offsetof(LineRecord, length)) & 0x7FFF;
  if (lin + sizeof(LineRecord) + length > Memory::kSize) return false;
  *out = Piece{link, uint32_t(lin + sizeof(LineRecord)), length};
  *onward = Load<uint32_t>(base + lin + (back ? offsetof(LineRecord, prev) : offsetof(LineRecord, next)));
  return true;
}

const uint8_t* First(const uint8_t* from, const uint8_t* end, AnchorForms f) {
  size_t n = size_t(end - from);
  auto* a = static_cast<const uint8_t*>(std::memchr(from, f.a, n));
  if (f.a == f.b) return a;
  auto* b = static_cast<const uint8_t*>(std::memchr(from, f.b, a ? size_t(a - from) : n));
  return b ? b : a;
}

const uint8_t* Last(const uint8_t* from, const uint8_t* end, AnchorForms f) {
  size_t n = size_t(end - from);
  auto* a = static_cast<const uint8_t*>(memrchr(from, f.a, n));
  if (f.a == f.b) return a;
  const uint8_t* after = a ? a + 1 : from;
  auto* b = static_cast<const uint8_t*>(memrchr(after, f.b, size_t(end - after)));
  return b ? b : a;
}

// Of pieces in ascending address order (a walk forwards), the first one whose text holds an anchor form; n for
// none.
size_t LowestHolding(const uint8_t* base, const Piece* p, size_t n, AnchorForms f) {
  const uint8_t* from = base + p[0].text;
  const uint8_t* end = base + p[n - 1].text + p[n - 1].length;
  for (size_t i = 0; from < end;) {
    const uint8_t* hit = First(from, end, f);
    if (hit == nullptr) return n;
    uint32_t at = uint32_t(hit - base);
    while (at >= p[i].text + p[i].length) ++i;  // the last piece ends at end: i stays below n
    if (at >= p[i].text) return i;
    from = base + p[i].text;  // in the header before piece i's text
  }
  return n;
}

// Of pieces in descending address order (a walk backwards), the first one whose text holds an
// anchor form; n for none.
size_t HighestHolding(const uint8_t* base, const Piece* p, size_t n, AnchorForms f) {
  const uint8_t* from = base + p[n - 1].text;
  const uint8_t* end = base + p[0].text + p[0].length;
  for (size_t i = 0; from < end;) {
    const uint8_t* hit = Last(from, end, f);
    if (hit == nullptr) return n;
    uint32_t at = uint32_t(hit - base);
    while (at < p[i].text) ++i;  // the last piece begins at from: i stays below n
    if (at < p[i].text + p[i].length) return i;
    end = base + p[i].text + p[i].length;  // in the header above piece i's text
  }
  return n;
}

bool Adjoin(const Piece& lower, const Piece& higher) {
  uint32_t lowerEnd = lower.text + lower.length;
  uint32_t higherStart = higher.text - uint32_t(sizeof(LineRecord));
  return higherStart >= lowerEnd && higherStart - lowerEnd <= kMaxGap;
}

}  // namespace

bool StepToCandidate(AnchorForms anchor, bool back, int16_t stopLine, uint32_t* passed) {
  FileRecord& f = Cur();
  *passed = 0;
  int16_t last = back ? (f.lineNumber > stopLine ? stopLine : int16_t(1))
                      : (f.lineNumber < stopLine ? stopLine : int16_t(f.lineCount));
  if (last < 1) last = 1;
  if (last > f.lineCount) last = int16_t(f.lineCount);
  // Off the text (the head, the virtual line): one plain step onto it first.
  if (f.lineNumber < 1 || f.lineNumber > f.lineCount || f.currentLine.isNull()) {
    if (f.lineNumber == last || !(back ? PrevLine() : NextLine())) return false;
    ++*passed;
    return true;
  }
  const uint8_t* base = MemoryBase();
  Piece pieces[kStretch];  // in the order of the walk
  for (size_t stretch = kFirstStretch; f.lineNumber != last; stretch = stretch < kStretch ? 2 * stretch : kStretch) {
    // A stretch of adjoining records from the line after the cursor's on.
    Piece here, previous;
    uint32_t at;
    if (!ReadPiece(base, uint32_t(f.currentLine.seg) << 16 | f.currentLine.off, back, &here, &at)) break;
    int room = back ? f.lineNumber - last : last - f.lineNumber;
    size_t most = size_t(room) < stretch ? size_t(room) : stretch;
    size_t n = 0;
    while (n < most) {
      Piece p;
      if (!ReadPiece(base, at, back, &p, &at)) break;
      if (n > 0 && !(back ? Adjoin(p, previous) : Adjoin(previous, p))) break;
      pieces[n++] = previous = p;
    }
    if (n == 0) break;  // the next record is not in memory: the plain step below
    size_t found = back ? HighestHolding(base, pieces, n, anchor) : LowestHolding(base, pieces, n, anchor);
    size_t steps = found == n ? n : found + 1;
    f.lineNumber = int16_t(back ? f.lineNumber - int(steps) : f.lineNumber + int(steps));
    f.currentLine = FarPtr(uint16_t(pieces[steps - 1].link >> 16), uint16_t(pieces[steps - 1].link));
    *passed += uint32_t(steps);
    if (found != n) return true;
  }
  if (f.lineNumber == last) return false;
  // A record the stretches cannot take: step onto it as the list does and let the search look.
  if (!(back ? PrevLine() : NextLine())) return false;
  ++*passed;
  return true;
}
