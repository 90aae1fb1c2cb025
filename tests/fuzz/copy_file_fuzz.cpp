// Typing the copy file, as the kernel reads it a chunk at a time inside its pop-ups. Whatever
// its bytes: it is typed whole, 256 bytes a chunk, each CR LF pair inside a chunk one CR, every
// byte the key the character table gives it; the chunk that reads short ends the typing; and
// each key that is a character has bytes for the shell's terminal.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "kernel/state.h"
#include "kernel/typing.h"
#include "platform/boot.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_system.h"
#include "platform/host/headless_host.h"
#include "platform/host/typed_key_bytes.h"
#include "platform/settings.h"
#include "scratch_dir.h"

namespace {

// A booted PC, C: the scratch directory and current, and the kernel's resident data in a
// block of DOS memory.
struct Machine {
  HeadlessHost host;
  Pc pc{host};
  uint16_t codeSeg = 0;
  Machine() {
    PcSettings s;
    s.dos.drives.roots = {{'C', fuzz::ScratchDir()}};
    s.dos.printer.clear();
    bootPc(pc, s);
    if (!pc.dos()->files().setCurrentFromHost(fuzz::ScratchDir())) std::abort();
    Regs r;
    r.ax = 0x4800;
    r.bx = uint16_t((kernel::kKernelOffset + sizeof(kernel::ResidentArea)) / 16 + 1);
    pc.Int(0x21, r);
    if (r.cf) std::abort();
    codeSeg = r.ax;
  }
};

// What the keys' characters must be: the file, chunk by chunk, CR LF folded inside each.
std::string Expected(const uint8_t* data, size_t size) {
  std::string out;
  for (size_t at = 0; at < size; at += kernel::kCopyChunkBytes) {
    size_t end = std::min(size, at + kernel::kCopyChunkBytes);
    for (size_t i = at; i < end; ++i) {
      out += char(data[i]);
      if (data[i] == '\r' && i + 1 < end && data[i + 1] == '\n') ++i;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine m;
  std::ofstream(fuzz::ScratchDir() + "/pelma.cpy", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  kernel::LoadKernelImage(m.pc.mem, m.codeSeg);
  kernel::Kernel k(m.pc, m.codeSeg);
  std::vector<uint16_t> keys;
  size_t chunks = 0;
  do {
    kernel::TypeCopyFileChunk(k);
    ++chunks;
    FUZZ_CHECK(chunks <= size / kernel::kCopyChunkBytes + 1);
    while (k.s().typing.count != 0) {
      kernel::FeedTypedKeys(k);
      for (;;) {
        Regs check;
        check.ax = 0x1100;
        m.pc.Int(0x16, check);
        if (check.zf) break;
        Regs read;
        read.ax = 0x1000;
        m.pc.Int(0x16, read);
        keys.push_back(read.ax);
      }
    }
  } while (kernel::CopyFileTyping(k.s()));
  FUZZ_CHECK(chunks == size / kernel::kCopyChunkBytes + 1);
  std::string typed;
  for (uint16_t key : keys) {
    uint8_t ch = uint8_t(key), scan = uint8_t(key >> 8);
    FUZZ_CHECK(key == kernel::TypedKeyWord(ch));
    FUZZ_CHECK(ch == 0 || !TerminalBytesOfKey(ch, scan, true).empty());
    typed += char(ch);
  }
  FUZZ_CHECK(typed == Expected(data, size));
  return 0;
}
