// Reading a macro file, as MacroRead and -L do, and a start-up macro, as -E does. Whatever the
// bytes: a file refused leaves the run-time table empty and every key as it was; a file read
// is the used part of the table byte for byte (but for fewer stray bytes than an entry's head
// behind its last entry), with at least the two bytes of the end marker free behind it, each key it changed finds its macro there with the whole body inside, and
// writing the table out gives back the same bytes. A start-up macro never holds more than the
// file gave it.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/app/editor_data.h"
#include "editor/commands/macro/macro_files.h"
#include "editor/ui/macro_table.h"
#include "editor/display/video.h"
#include "fuzz_check.h"
#include "platform/boot.h"
#include "platform/dos/file_system.h"
#include "platform/host/headless_host.h"
#include "platform/settings.h"
#include "runtime/far_heap.h"
#include "scratch_dir.h"

namespace {

constexpr uint16_t kHeapParagraphs = 0x1000;
constexpr uint16_t kCodeParagraphs = 0x20;  // the code area in front of the data

// A booted PC with the editor's data segment and far heap, its screen detected, C: the
// scratch directory. No key ever comes, so every error box closes at once.
struct Editor {
  HeadlessHost host;
  Pc pc{host};
  Editor() {
    PcSettings s;
    s.dos.drives.roots = {{'C', fuzz::ScratchDir()}};
    s.dos.printer.clear();
    bootPc(pc, s);
    uint16_t dataParas = uint16_t((sizeof(EditorData) + 15) / 16);
    Regs r;
    r.ax = 0x4800;
    r.bx = uint16_t(kCodeParagraphs + dataParas + kHeapParagraphs);
    pc.Int(0x21, r);
    if (r.cf) std::abort();
    const uint16_t codeSeg = r.ax, dataSeg = uint16_t(codeSeg + kCodeParagraphs);
    pc.mem.fill(FarPtr(codeSeg, 0).linear(), 0, size_t(kCodeParagraphs + dataParas) * 16);
    ed::Attach(pc, dataSeg);
    EditorData& d = ed::D();
    d.rt.psp = pc.dos()->currentPsp();
    d.rt.codeSeg = codeSeg;  // the run time's critical-error record lies there
    LoadConfigArea(d.base.config);
    rt::FarHeapFormat(ed::prog(), uint16_t(dataSeg + dataParas), kHeapParagraphs);
    DetectDisplay();
    FullScreenArea();
  }
};

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A name in the data segment, where DOS takes it from.
const char* DosName(const char* name) {
  char* at = ed::MacroFiles().answer;
  std::strcpy(at, name);
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Editor editor;
  EditorData& d = ed::D();
  LoadConfigArea(d.base.config);
  const std::string& dir = fuzz::ScratchDir();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(dir + "/fuzz.mac", std::ios::binary) << bytes;
  uint8_t keysBefore[sizeof d.base.config.OneKeyTable];
  std::memcpy(keysBefore, d.base.config.OneKeyTable, sizeof keysBefore);

  uint16_t result = ReadMacroFile(DosName("c:\\fuzz.mac"));
  FUZZ_CHECK(result == 0 || result == 1);
  const uint8_t* table = RunTimeMacroTable();
  FUZZ_CHECK(table != nullptr);
  const size_t used = kMacroTableBytes - d.base.loop.macroFree;
  if (result == 0) {
    FUZZ_CHECK(used == 0);
    FUZZ_CHECK(std::memcmp(keysBefore, d.base.config.OneKeyTable, sizeof keysBefore) == 0);
  } else {
    // Whole entries; fewer bytes than an entry's head behind them are no entry and stay free.
    FUZZ_CHECK(used <= size && size - used < kMacroEntryHead && used + 2 <= kMacroTableBytes);
    FUZZ_CHECK(std::memcmp(table, data, used) == 0);
  }
  for (size_t i = used; i < kMacroTableBytes; ++i) FUZZ_CHECK(table[i] == 0xFF);
  const uint32_t first = d.base.loop.macroTable.linear();
  for (uint16_t code = 0; code < sizeof keysBefore; ++code) {
    if (d.base.config.OneKeyTable[code] == keysBefore[code]) continue;
    uint16_t length = 0;
    FarPtr body = FindMacro(code, &length);
    FUZZ_CHECK(!body.isNull());
    FUZZ_CHECK(body.linear() >= first + kMacroEntryHead && body.linear() + length <= first + used);
  }
  if (result == 1) {
    FUZZ_CHECK(WriteMacroFile(DosName("c:\\again.mac")) == MacroWriteResult::Written);
    FUZZ_CHECK(ReadHostFile(dir + "/again.mac") == bytes.substr(0, used));
  }

  // The same bytes as a start-up macro.
  MacroState& m = d.base.keys.macro;
  m.scrapLength = 0;
  d.base.loop.startupMacro = 0;
  ReadStartupMacro(DosName("c:\\fuzz.mac"));
  FUZZ_CHECK(m.scrapLength <= kScrapMacroSize);
  if (d.base.loop.startupMacro) {
    FUZZ_CHECK(size >= kMacroEntryHead && m.scrapLength <= size - kMacroEntryHead);
    FUZZ_CHECK(std::memcmp(m.scrapMacro, data + kMacroEntryHead, m.scrapLength) == 0);
  } else {
    FUZZ_CHECK(m.scrapLength == 0);
  }
  return 0;
}
