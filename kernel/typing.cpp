// Typing keys: the job, the timer's feeding, the hotkey's cancel, the copy file's chunks.
#include "kernel/typing.h"

#include "kernel/popup.h"

namespace kernel {

namespace {

namespace bda = bios::bda;

constexpr uint8_t kPaceOneATick = 1;
constexpr uint8_t kPaceSingleSlot = 3;
constexpr uint8_t kFormatKeyWords = 0;
constexpr uint8_t kFormatCharacters = 1;
constexpr uint8_t kContinueWithCopyFile = 0x80;
constexpr uint8_t kCountdownTicks = 3;
constexpr uint16_t kEmptySlot = 0xFFFF;
constexpr uint8_t kCr = 0x0D, kLf = 0x0A;

// The scan code of the US-keyboard key that gives each character below 80h.
constexpr uint8_t kScanOf[128] = {
    // 00h-0Fh: Ctrl-@, Ctrl-A .. Ctrl-O (0Ah as Enter)
    0x00, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x1C, 0x25, 0x26, 0x1C, 0x31, 0x18,
    // 10h-1Fh: Ctrl-P .. Ctrl-Z (11h as 13h), then the keys [ \ ] 6 -
    0x19, 0x13, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    // 20h-2Fh: space ! " # $ % & ' ( ) * + , - . /
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    // 30h-3Fh: 0 .. 9 : ; < = > ?
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    // 40h-4Fh: @ A .. O
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    // 50h-5Fh: P .. Z [ \ ] ^ _
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    // 60h-6Fh: ` a .. o
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    // 70h-7Fh: p .. z { | } ~ and 7Fh as Backspace
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,
};

uint16_t BdaWord(Kernel& k, uint16_t off) { return k.mem().rw(bda::At(off)); }

bool BiosBufferEmpty(Kernel& k) { return BdaWord(k, bda::kKeyHead) == BdaWord(k, bda::kKeyTail); }

// One key into the BIOS buffer at its tail, unless the buffer is full.
bool IntoBiosBuffer(Kernel& k, uint16_t key) {
  uint16_t tail = BdaWord(k, bda::kKeyTail);
  uint16_t next = uint16_t(tail + 2);
  if (next >= BdaWord(k, bda::kKeyEnd)) next = BdaWord(k, bda::kKeyStart);
  if (next == BdaWord(k, bda::kKeyHead)) return false;
  k.mem().ww(bda::At(tail), key);
  k.mem().ww(bda::At(bda::kKeyTail), next);
  return true;
}

// The next key of the job, as a word.
uint16_t NextKey(Kernel& k) {
  const TypingJob& job = k.s().typing;
  if (job.format == kFormatKeyWords) return k.mem().rw(job.data);
  return TypedKeyWord(k.mem().rb(job.data));
}

bool Insert(Kernel& k, uint16_t key) {
  Pc& pc = k.pc();
  bool was = pc.interruptsEnabled();
  pc.cli();
  KernelState& s = k.s();
  bool done;
  if (s.typing.pace == kPaceSingleSlot) {
    done = s.singleSlotKey == kEmptySlot;
    if (done) s.singleSlotKey = key;
  } else {
    done = IntoBiosBuffer(k, key);
  }
  if (was) pc.sti();
  return done;
}

void EndCopyFile(KernelState& s) {
  s.copyFileActive = 0;
  s.copyFileOffset = 0;
}

// The pop-up that reads the next chunk; a pop-up asked for already reads it after the editor.
void RequestNextChunk(Kernel& k) {
  if (k.flag(kPopupRequested)) return;
  KernelState& s = k.s();
  s.popupCode = kPopupNextChunk;
  s.block.tick = 4;
  k.setFlags(kPopupRequested | kRequestedByProgram);
}

// CR LF pairs become a single CR; the length left.
uint16_t FoldLineEnds(uint8_t* bytes, uint16_t n) {
  uint16_t out = 0;
  for (uint16_t i = 0; i < n; ++i) {
    bytes[out++] = bytes[i];
    if (bytes[i] == kCr && i + 1 < n && bytes[i + 1] == kLf) ++i;
  }
  return out;
}

}  // namespace

uint16_t TypedKeyWord(uint8_t ch) { return ch < 0x80 ? uint16_t(kScanOf[ch] << 8 | ch) : ch; }

uint16_t AcceptTypingJob(Kernel& k, uint16_t count, FarPtr data, uint8_t pace, uint8_t formatByte) {
  KernelState& s = k.s();
  if (s.typing.cancelled) {
    s.typing.cancelled = 0;
    return kTypingWasCancelled;
  }
  if (count == 0) return kTypingRefused;
  Pc& pc = k.pc();
  bool was = pc.interruptsEnabled();
  pc.cli();
  uint16_t result = kTypingRefused;
  TypingJob& job = k.s().typing;
  if (job.count == 0) {
    job.count = count;
    job.data = data;
    job.pace = pace;
    job.countdown = (formatByte & kContinueWithCopyFile) ? kCountdownTicks : 0;
    job.format = uint8_t(formatByte & ~kContinueWithCopyFile);
    result = 0;
  }
  if (was) pc.sti();
  UpdateTickWants(k);
  return result;
}

void TypeKeys(Kernel& k, Regs& r) {
  r.ax = AcceptTypingJob(k, r.si, FarPtr(r.es, r.di), r.dl(), r.dh());
}

void FeedTypedKeys(Kernel& k) {
  KernelState& s = k.s();
  while (s.typing.count != 0) {
    if (!Insert(k, NextKey(k))) break;
    TypingJob& job = k.s().typing;
    job.data.off = uint16_t(job.data.off + (job.format == kFormatKeyWords ? 2 : 1));
    job.count = uint16_t(job.count - 1);
    if (job.pace <= kPaceOneATick) break;
  }
  TypingJob& job = k.s().typing;
  if (job.count == 0 && job.countdown != 0 && BiosBufferEmpty(k) && --job.countdown == 0) {
    RequestNextChunk(k);
  }
  UpdateTickWants(k);
}

// The countdown to the next chunk belongs to the job: the copy file is still being typed.
bool TypingInProgress(const KernelState& s) { return s.typing.count != 0 || s.typing.countdown != 0; }

void CancelTyping(Kernel& k) {
  TypingJob& job = k.s().typing;
  job.count = 0;
  job.countdown = 0;
  job.data = FarPtr(0xFFFF, 0xFFFF);
  job.cancelled = 1;
  UpdateTickWants(k);
}

bool TakeTypingCancel(Kernel& k) {
  KernelState& s = k.s();
  if (!s.typing.cancelled) return false;
  s.typing.cancelled = 0;
  EndCopyFile(s);
  return true;
}

bool CopyFileTyping(const KernelState& s) { return s.copyFileActive != 0; }

void TypeCopyFileChunk(Kernel& k) {
  Pc& pc = k.pc();
  k.s().copyFileActive = 1;
  FarPtr name = k.far(k.s().copyFileName);
  Regs open = IntCall(pc, vec::kDos, {.ax = 0x3D00, .dx = name.off, .ds = name.seg});
  if (open.cf) {
    EndCopyFile(k.s());
    return;
  }
  uint16_t handle = open.ax;
  uint32_t offset = k.s().copyFileOffset;
  Regs seek = IntCall(pc, vec::kDos, {.ax = 0x4200, .bx = handle, .cx = uint16_t(offset >> 16), .dx = uint16_t(offset)});
  uint16_t got = 0;
  if (!seek.cf) {
    FarPtr chunk = k.far(k.s().copyChunk);
    Regs read = IntCall(pc, vec::kDos,
                        {.ax = 0x3F00, .bx = handle, .cx = uint16_t(kCopyChunkBytes), .dx = chunk.off, .ds = chunk.seg});
    if (!read.cf) got = read.ax > kCopyChunkBytes ? uint16_t(kCopyChunkBytes) : read.ax;
  }
  KernelState& s = k.s();
  uint16_t keys = FoldLineEnds(s.copyChunk, got);
  s.copyFileOffset = uint32_t(s.copyFileOffset) + got;
  IntCall(pc, vec::kDos, {.ax = 0x3E00, .bx = handle});
  KernelState& after = k.s();
  if (got < kCopyChunkBytes) EndCopyFile(after);
  if (keys == 0) return;
  uint8_t format = uint8_t(kFormatCharacters | (after.copyFileActive ? kContinueWithCopyFile : 0));
  AcceptTypingJob(k, keys, k.far(after.copyChunk), after.options.typingPace, format);
}

}  // namespace kernel
