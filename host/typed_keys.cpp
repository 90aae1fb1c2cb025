#include "host/typed_keys.h"

#include <termios.h>

#include <utility>

#include "platform/host/shell_session.h"
#include "platform/host/typed_key_bytes.h"

namespace ed {

namespace {

constexpr uint8_t kCr = 0x0D, kLf = 0x0A;

// The length of the UTF-8 sequence a byte begins; 1 for any byte that begins none.
size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// Whether the byte goes on with the unfinished sequence: a continuation byte, and after the
// lead only those that make neither a too long form, a surrogate nor more than U+10FFFF.
bool ContinuesUtf8(const std::string& started, uint8_t b) {
  if (b < 0x80 || b > 0xBF) return false;
  if (started.size() > 1) return true;
  switch (uint8_t(started[0])) {
    case 0xE0: return b >= 0xA0;
    case 0xED: return b <= 0x9F;
    case 0xF0: return b >= 0x90;
    case 0xF4: return b <= 0x8F;
    default: return true;
  }
}

}  // namespace

bool TypedKeys::ready() const { return !shell_.keysWaiting(); }

void TypedKeys::take(uint8_t byte) {
  if (scanNext_) {
    scanNext_ = false;
    send(std::string(), 0, byte);
  } else if (byte == 0) {
    scanNext_ = true;
  } else {
    character(byte);
  }
}

// A text of the host (a copy file saved as UTF-8) comes as the bytes of its characters: a
// whole UTF-8 sequence goes as it is; any other byte is a character of the PC.
void TypedKeys::character(uint8_t ch) {
  if (!utf8_.empty()) {
    if (ContinuesUtf8(utf8_, ch)) {
      utf8_ += char(ch);
      if (utf8_.size() == Utf8Length(uint8_t(utf8_[0]))) send(std::exchange(utf8_, {}), 0, 0);
      return;
    }
    for (char held : std::exchange(utf8_, {})) send(std::string(), uint8_t(held), 0);
  }
  if (Utf8Length(ch) > 1) {
    utf8_ = std::string(1, char(ch));
    return;
  }
  send(std::string(), ch, 0);
}

// Sends the bytes of a UTF-8 sequence, or of the key (ch, scan).
void TypedKeys::send(std::string bytes, uint8_t ch, uint8_t scan) {
  // A line end typed as CR and then LF (a CR LF pair of the copy file that two chunks split)
  // is one Enter.
  bool lf = bytes.empty() && ch == kLf && scan == 0;
  if (lf && afterCr_) {
    afterCr_ = false;
    return;
  }
  afterCr_ = bytes.empty() && ch == kCr && scan == 0;
  termios mode{};
  bool known = shell_.terminalMode(mode);
  if (bytes.empty()) bytes = TerminalBytesOfKey(ch, scan, !known || (mode.c_iflag & IUTF8));
  if (bytes.empty()) return;
  if (known && (mode.c_lflag & ICANON) && !fitsLine(mode, bytes)) {
    dropped_ += bytes.size();
    return;
  }
  shell_.sendKeys(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Follows the line a canonical terminal holds; false for bytes it has no room for.
bool TypedKeys::fitsLine(const termios& mode, const std::string& bytes) {
  auto is = [&](uint8_t b, int cc) { return mode.c_cc[cc] != _POSIX_VDISABLE && b == mode.c_cc[cc]; };
  uint8_t b = uint8_t(bytes[0]);
  if (bytes.size() == 1) {
    bool lineEnd = b == kLf || (b == kCr && (mode.c_iflag & ICRNL)) || is(b, VEOL) || is(b, VEOF);
    if (lineEnd || is(b, VKILL)) {
      lineBytes_ = 0;
      return true;
    }
    if (is(b, VERASE)) {
      if (lineBytes_ > 0) --lineBytes_;
      return true;
    }
  }
  if (lineBytes_ + bytes.size() > kCanonicalLineBytes) return false;
  lineBytes_ += bytes.size();
  return true;
}

}  // namespace ed
