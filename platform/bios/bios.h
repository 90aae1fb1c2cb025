#pragma once
// The BIOS of the hosted PC: the data area, its interrupt services in the ROM segment, and
// the adapter, timer and speaker ports it drives.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/pc.h"
#include "platform/pc_facts.h"

namespace bios {

enum class Adapter { Vga, Ega, Cga, Mda, Hercules };

// "vga", "ega", "cga", "mda", "hercules" in any case.
std::optional<Adapter> parseAdapter(std::string_view name);

// A text screen's size in rows and columns.
struct ScreenSize {
  uint16_t rows, columns;
  bool operator==(const ScreenSize&) const = default;
};

// The smallest screen the text modes have, and the most columns a mode can report.
inline constexpr uint16_t kMinScreenRows = 24, kMinScreenColumns = 80, kMaxScreenColumns = 255;

// The text screen of a display (the user's terminal) of the given size: the largest screen
// in its top left that one page of video memory (pageCells cells) holds, at least 80x24.
// Columns come first: a wide display keeps its width and gets the rows that fit.
ScreenSize FitScreen(int rows, int columns, uint32_t pageCells);

struct BiosConfig {
  Adapter adapter = Adapter::Vga;
  bool enhancedKeyboard = true;  // 0040:0096 bit 4
};

class Bios {
 public:
  Bios(Pc& pc, const BiosConfig& config);
  ~Bios();
  Bios(const Bios&) = delete;
  Bios& operator=(const Bios&) = delete;

  // Fills the data area, places the routines in the ROM segment, sets the vectors and ports
  // and sets the adapter's text mode.
  void install();

  const BiosConfig& config() const { return config_; }
  Adapter adapter() const { return config_.adapter; }
  bool colour() const { return config_.adapter != Adapter::Mda && config_.adapter != Adapter::Hercules; }
  bool egaOrVga() const { return config_.adapter == Adapter::Vga || config_.adapter == Adapter::Ega; }

  // The screen as the data area describes it.
  uint16_t rows() const;
  uint16_t columns() const;
  uint16_t videoSegment() const;
  uint8_t mode() const;
  uint8_t activePage() const;
  uint16_t pageStart() const;  // byte offset of the active page in video memory
  uint8_t cursorRow() const;   // of the active page
  uint8_t cursorColumn() const;
  uint16_t cursorShape() const;  // start line high, end line low
  // The display is the user's terminal, of this size: the text mode takes the screen that
  // FitScreen gives it, now and at every mode set, and a font with more rows than that screen
  // is refused (the terminal cannot show them). Until this is called the display is a
  // monitor: the mode set gives 80x25 and every font loads.
  void setDisplaySize(int rows, int columns);
  // The screen a mode set gives on this display.
  ScreenSize displayScreen() const;
  // Cells of one page of this adapter's video memory.
  uint32_t pageCells() const { return colour() ? 16384 : 2048; }

  // Adapter hardware state.
  uint8_t crtcRegister(uint8_t index) const { return index < crtc_.size() ? crtc_[index] : 0xFF; }
  bool herculesGraphics() const { return (modeControl_ & bda::kModeGraphics) != 0; }

  // The keyboard ring: false when it is full. A key's origin (typed or pasted) is kept beside
  // its slot, for INT 16h AX=7F00h to tell once the key is read.
  bool storeKey(uint16_t keyWord, KeyOrigin origin = KeyOrigin::kTyped);
  bool keyRingEmpty() const;
  bool keyRingFull() const;

  uint32_t ticks() const;

 private:
  // bios.cpp: data area, ROM, vectors.
  void fillDataArea();
  FarPtr routine(NativeRoutine fn);
  void hook(uint8_t vector, NativeRoutine fn);
  uint8_t bda(uint16_t off) const { return pc_.mem.rb(bda::kBase + off); }
  uint16_t bdaWord(uint16_t off) const { return pc_.mem.rw(bda::kBase + off); }
  void setBda(uint16_t off, uint8_t v) { pc_.mem.wb(bda::kBase + off, v); }
  void setBdaWord(uint16_t off, uint16_t v) { pc_.mem.ww(bda::kBase + off, v); }
  // The keyboard ring's slot after the one at the offset, wrapping at its end.
  uint16_t ringNext(uint16_t slot) const;

  // misc.cpp: INT 11h, 12h, 15h and the default handlers.
  void installMisc();
  void int15(Regs& r);

  // keyboard.cpp: INT 09h, INT 16h.
  void installKeyboard();
  void int09(Regs& r);
  void int16(Regs& r);
  // The next key word of the ring, as the old (00h-02h) or the enhanced functions see it.
  std::optional<uint16_t> nextKey(bool enhanced, bool remove);
  // The origin of the key in the slot, when the word there is still the one stored with it.
  KeyOrigin originAt(uint16_t slot, uint16_t word) const;

  // video.cpp: INT 10h, CRTC and status ports.
  void installVideo();
  void int10(Regs& r);
  void setMode(uint8_t al);
  void setCursorShape(uint16_t cx);
  void setCursorPosition(uint8_t page, uint8_t row, uint8_t column);
  void syncCrtcCursor();
  void setActivePage(uint8_t page);
  void scroll(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
              uint8_t right);
  void teletype(uint8_t ch);
  void characterGenerator(Regs& r);
  void setFont(uint8_t height);
  // The data area's and the CRT controller's rows, columns, page size and character height.
  void setGeometry(uint16_t rows, uint16_t columns);
  uint32_t cellAddress(uint8_t page, uint8_t row, uint8_t column) const;
  uint8_t charHeight() const;
  uint16_t scanLines() const;
  uint8_t pageCount() const;
  uint8_t readStatus();

  // timer.cpp: INT 08h, INT 1Ah, PIT, speaker.
  void installTimer();
  void int08(Regs& r);
  void int1a(Regs& r);
  void writePit(uint16_t port, uint8_t v);
  uint8_t readPit(uint16_t port);
  void updateSpeaker();

  // disk.cpp: INT 13h.
  void installDisk();

  Pc& pc_;
  BiosConfig config_;
  CodeArea code_;

  // The keys of a paste in the ring, by slot with the word stored there (a slot another
  // writer reused is typed), and the origin of the key function 00h/10h read last.
  struct PastedSlot {
    uint16_t word;
    KeyOrigin origin;
  };
  std::unordered_map<uint16_t, PastedSlot> pastedSlots_;
  KeyOrigin lastReadOrigin_ = KeyOrigin::kTyped;

  // CRT controller and adapter ports.
  std::array<uint8_t, 0x18> crtc_{};
  uint8_t crtcIndex_ = 0;
  uint32_t statusReads_ = 0;
  uint8_t modeControl_ = 0;  // 3D8h / 3B8h
  uint8_t colourSelect_ = 0; // 3D9h
  uint8_t herculesConfig_ = 0;  // 3BFh
  bool lightPenLatch_ = false;
  std::optional<ScreenSize> terminalScreen_;  // set by setDisplaySize

  // Programmable interval timer: reload values and the low/high byte sequence per channel.
  struct PitChannel {
    uint16_t reload = 0;  // 0 stands for 65536
    uint8_t access = 3;   // 1 low byte, 2 high byte, 3 low then high
    bool highNext = false;
    uint16_t latched = 0;
    bool latchValid = false;
    bool readHighNext = false;
  };
  std::array<PitChannel, 3> pit_{};
  uint8_t port61_ = 0;
  bool refreshToggle_ = false;
  bool speakerOn_ = false;
  uint32_t speakerHz_ = 0;
};

}  // namespace bios
