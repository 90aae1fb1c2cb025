#include "platform/bios/bios.h"

namespace bios {

namespace {
constexpr uint16_t kCodeStart = 0x8000;  // native routines of the ROM; tables lie above
constexpr uint16_t kCodeEnd = 0xE000;
constexpr uint16_t kModelByte = 0xFFFE;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
}  // namespace

std::optional<Adapter> parseAdapter(std::string_view name) {
  struct Entry {
    const char* name;
    Adapter adapter;
  };
  // Spelled in lower case, because only the caller's name is folded before the compare.
  static constexpr Entry kNames[] = {{"vga", Adapter::Vga},
                                     {"ega", Adapter::Ega},
                                     {"cga", Adapter::Cga},
                                     {"mda", Adapter::Mda},
                                     {"hercules", Adapter::Hercules}};
  for (const Entry& e : kNames) {
    std::string_view n(e.name);
    if (n.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < n.size() && same; ++i) same = lowerAscii(name[i]) == n[i];
    if (same) return e.adapter;
  }
  return std::nullopt;
}

Bios::Bios(Pc& pc, const BiosConfig& config)
    : pc_(pc), config_(config), code_{pcmap::kBiosSeg, kCodeStart, kCodeEnd} {}

Bios::~Bios() = default;

FarPtr Bios::routine(NativeRoutine fn) { return pc_.defineRoutine(code_, kIretCode, std::move(fn)); }

void Bios::hook(uint8_t vector, NativeRoutine fn) { pc_.setVector(vector, routine(std::move(fn))); }

void Bios::install() {
  // Must come first: it zeroes the data area and would wipe what later steps put there.
  fillDataArea();
  pc_.mem.wb(FarPtr(pcmap::kBiosSeg, kModelByte), 0xFC);
  installMisc();
  installDisk();
  installTimer();
  installKeyboard();
  installVideo();
}

void Bios::fillDataArea() {
  pc_.mem.fill(bda::kBase, 0, 0x100);
  // Equipment: initial video mode 80x25 colour or monochrome.
  setBdaWord(bda::kEquipment, colour() ? 0x0020 : 0x0030);
  setBdaWord(bda::kMemorySize, pcmap::kConventionalTop / 64);
  setBdaWord(bda::kKeyHead, bda::kKeyRing);
  setBdaWord(bda::kKeyTail, bda::kKeyRing);
  setBdaWord(bda::kKeyStart, bda::kKeyRing);
  setBdaWord(bda::kKeyEnd, bda::kKeyRingEnd);
  if (config_.enhancedKeyboard) setBda(bda::kKeyboardFlags3, bda::kEnhancedKeyboard);
}

// With the ring at 1Eh to 3Dh, slot 3Ch gives 3Eh, which reaches the end and wraps to 1Eh.
uint16_t Bios::ringNext(uint16_t slot) const {
  uint16_t next = uint16_t(slot + 2);
  return next >= bdaWord(bda::kKeyEnd) ? bdaWord(bda::kKeyStart) : next;
}

bool Bios::storeKey(uint16_t keyWord, KeyOrigin origin) {
  if (keyRingFull()) return false;
  uint16_t tail = bdaWord(bda::kKeyTail);
  setBdaWord(tail, keyWord);
  if (origin == KeyOrigin::kTyped) {
    pastedSlots_.erase(tail);
  } else {
    pastedSlots_[tail] = PastedSlot{keyWord, origin};
  }
  setBdaWord(bda::kKeyTail, ringNext(tail));
  return true;
}

KeyOrigin Bios::originAt(uint16_t slot, uint16_t word) const {
  auto it = pastedSlots_.find(slot);
  return it != pastedSlots_.end() && it->second.word == word ? it->second.origin : KeyOrigin::kTyped;
}

bool Bios::keyRingEmpty() const { return bdaWord(bda::kKeyHead) == bdaWord(bda::kKeyTail); }

// One slot stays free, since equal head and tail mean empty: 16 words hold 15 keys.
bool Bios::keyRingFull() const { return ringNext(bdaWord(bda::kKeyTail)) == bdaWord(bda::kKeyHead); }

uint32_t Bios::ticks() const { return pc_.mem.rd(bda::kBase + bda::kTicks); }

}  // namespace bios
