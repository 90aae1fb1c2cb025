// DOS console functions 01h-0Ch over the host's console device.
#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/processes.h"
#include "platform/int_call.h"

namespace dos {

namespace {

constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kCtrlZ = 0x1A;
constexpr uint8_t kDel = 0x7F;

// Sets a byte of memory for a while and puts the old value back, also when a program ends
// inside and the host stack unwinds.
struct ByteOverride {
  Memory& m;
  uint32_t at;
  uint8_t saved;
  ByteOverride(Memory& mem, uint32_t a, uint8_t value) : m(mem), at(a), saved(mem.rb(a)) {
    m.wb(at, value);
  }
  ~ByteOverride() { m.wb(at, saved); }
};

class Console {
 public:
  explicit Console(Dos& dos) : dos_(dos) {}

  ConsoleDevice& device() { return dos_.pc().host().console(); }
  Memory& mem() { return dos_.pc().mem; }

  void put(uint8_t c) { device().write(&c, 1); }
  void put(const std::string& s) {
    device().write(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }

  // Waits until input is ready, giving the idle interrupt its chance first each time round.
  // False when no input will come.
  bool waitForInput() {
    Pc& pc = dos_.pc();
    while (!device().inputReady()) {
      IntCall(pc, vec::kDosIdle, {});
      if (device().inputReady()) break;
      if (!pc.idle()) return device().inputReady();
    }
    return true;
  }

  // The next input byte, -1 at the end of input.
  int read() { return waitForInput() ? device().readByte() : -1; }

  // Ctrl-C typed: "^C", then INT 23h as if the program had issued it (InDOS down). A
  // handler that returns with CF set asks DOS to end the program.
  void ctrlC(const Regs& caller) {
    put("^C\r\n");
    Regs r = caller;
    r.cf = false;
    {
      ByteOverride inDos(mem(), dos_.inDosAddress(), 0);
      dos_.pc().Int(vec::kCtrlC, r);
    }
    if (r.cf) dos_.processes().terminateCurrent(0, 1);
  }

  // 01h, 07h, 08h: one character; Ctrl-Z at the end of input, as a redirected DOS reads it.
  void readChar(Regs& r, bool echo, bool checkBreak) {
    for (;;) {
      int c = read();
      if (c < 0) {
        r.al() = kCtrlZ;
        return;
      }
      if (checkBreak && c == kCtrlC) {
        ctrlC(r);
        continue;
      }
      // A cooked console has already shown what was typed.
      if (echo && !device().cooked()) put(uint8_t(c));
      r.al() = uint8_t(c);
      return;
    }
  }

  // 06h: DL = FFh reads without waiting (ZF set when nothing is there), else DL is output.
  void directIo(Regs& r) {
    if (r.dl() != 0xFF) {
      put(r.dl());
      r.al() = r.dl();
      return;
    }
    int c = device().inputReady() ? device().readByte() : -1;
    r.zf = c < 0;
    r.al() = c < 0 ? 0 : uint8_t(c);
  }

  // 09h: the string at DS:DX up to "$".
  void printString(Regs& r) {
    uint32_t start = FarPtr(r.ds, r.dx).linear();
    std::string text;
    for (uint32_t i = 0; i < 0x10000; ++i) {
      uint8_t c = mem().rb(start + i);
      if (c == '$') break;
      text.push_back(char(c));
    }
    put(text);
    r.al() = '$';
  }

  // 0Ah: buffered input into DS:DX (size, count, text ending in CR).
  void readLine(Regs& r) {
    uint32_t buf = FarPtr(r.ds, r.dx).linear();
    size_t max = mem().rb(buf);
    if (max == 0) return;
    --max;  // room for the CR
    std::string line;
    bool restart = true;
    while (restart) {
      line.clear();
      restart = device().cooked() ? cookedLine(r, line, max) : editedLine(r, line, max);
    }
    mem().write(buf + 2, line.data(), line.size());
    mem().wb(uint32_t(buf + 2 + line.size()), kCr);
    mem().wb(buf + 1, uint8_t(line.size()));
  }

  // The host has edited and echoed the line: take it up to LF. True to start over after a
  // Ctrl-C.
  bool cookedLine(const Regs& r, std::string& line, size_t max) {
    bool pendingCr = false;
    auto keep = [&](uint8_t c) {
      if (line.size() < max) line.push_back(char(c));
    };
    for (;;) {
      int c = read();
      if (c < 0 || c == kLf) return false;
      if (c == kCtrlC) {
        ctrlC(r);
        return true;
      }
      if (pendingCr) keep(kCr);
      pendingCr = c == kCr;
      if (!pendingCr) keep(uint8_t(c));
    }
  }

  // DOS edits the line itself: echo, Backspace, a bell when it is full.
  bool editedLine(const Regs& r, std::string& line, size_t max) {
    for (;;) {
      int c = read();
      if (c < 0) return false;
      if (c == kCr) {
        put(kCr);
        return false;
      }
      if (c == kCtrlC) {
        ctrlC(r);
        return true;
      }
      if (c == kBackspace || c == kDel) {
        if (!line.empty()) {
          put(shownWidth(uint8_t(line.back())) == 2 ? "\b\b  \b\b" : "\b \b");
          line.pop_back();
        }
      } else if (c == kLf) {
        put("\r\n");  // a new display line, nothing stored
      } else if (line.size() < max) {
        line.push_back(char(c));
        echo(uint8_t(c));
      } else {
        put(kBell);
      }
    }
  }

  static int shownWidth(uint8_t c) { return c < 0x20 && c != kTab ? 2 : 1; }

  // Control characters show as ^X while a line is edited.
  void echo(uint8_t c) {
    if (shownWidth(c) == 2) {
      put(std::string{'^', char(c + 0x40)});
    } else {
      put(c);
    }
  }

  // 0Ch: input thrown away, then one of the input functions.
  void flushAndCall(Regs& r) {
    while (device().inputReady()) {
      if (device().readByte() < 0) break;
    }
    switch (r.al()) {
      case 0x01: readChar(r, true, true); break;
      case 0x06: directIo(r); break;
      case 0x07: readChar(r, false, false); break;
      case 0x08: readChar(r, false, true); break;
      case 0x0A: readLine(r); break;
      default: r.al() = 0; break;
    }
  }

 private:
  Dos& dos_;
};

}  // namespace

void installConsoleFunctions(Dos& dos) {
  auto con = std::make_shared<Console>(dos);
  dos.setFunction(0x01, [con](Regs& r) { con->readChar(r, true, true); });
  dos.setFunction(0x02, [con](Regs& r) {
    con->put(r.dl());
    r.al() = r.dl();
  });
  dos.setFunction(0x06, [con](Regs& r) { con->directIo(r); });
  dos.setFunction(0x07, [con](Regs& r) { con->readChar(r, false, false); });
  dos.setFunction(0x08, [con](Regs& r) { con->readChar(r, false, true); });
  dos.setFunction(0x09, [con](Regs& r) { con->printString(r); });
  dos.setFunction(0x0A, [con](Regs& r) { con->readLine(r); });
  dos.setFunction(0x0B, [con](Regs& r) { r.al() = con->device().inputReady() ? 0xFF : 0x00; });
  dos.setFunction(0x0C, [con](Regs& r) { con->flushAndCall(r); });
}

}  // namespace dos
