// A pt killed without warning while hidden (SIGKILL, a power cut): its swap image holds the
// unsaved text, and the next start turns the changed files into recovery copies, byte for
// byte as their save would have written them, and then removes the dead session's files. An
// image that cannot be read so, or whose copies the disk does not take, stays and is named.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "editor/model/swap_image.h"
#include "kernel/state.h"
#include "tests/case_name.h"
#include "tests/editor/files_scenario.h"

namespace {

constexpr char kRecovered[] = "Unsaved text recovered from a pt that ended without warning: ";
// The line that names a kept image, with its host path.
std::string DeadImageLine(const std::string& dir) {
  return "A pt that ended without warning left its text in c:\\pelma000.sw1 (" + dir + "/pelma000.sw1)\r\n";
}

void SmallDiskSwapping(ConfigArea& a) {
  a.SwapMethod = kernel::kMediumDisk;
  a.HeapLimit = 0x400;
}

void RegisterPt(Pc& pc) {
  rt::ProgramDescriptor d = ed::ptDescriptor("");
  auto load = d.loadData;
  d.loadData = [load](Memory& m, uint16_t dataSeg) {
    load(m, dataSeg);
    SmallDiskSwapping(m.as<EditorData>(FarPtr(dataSeg, 0))->base.config);
  };
  pc.dos()->registerProgram(rt::nativeProgram(d));
}

class DeadSession : public FileScenario {
 protected:
  void SetUp() override {
    FileScenario::SetUp();
    RegisterPt(pc);
  }

  // PT.EXE resident with these files, popped up once for the steps; then hidden, its image
  // in its swap file, and never ended: the PC is dropped with the session in it.
  void startAndHide(const std::string& tail) {
    int code = 0;
    uint16_t instance = 0;
    ASSERT_TRUE(ed::StartPt(pc, tail, code, instance)) << console();
    ed::CallKernel(pc, ed::kRequestPopup, instance, ed::kOpenEditor);
    ed::IdleAtPrompt(pc);
    ASSERT_TRUE(allStepsRan()) << "the editor left early";
    ASSERT_TRUE(fileExists("pelma000.sw1"));
  }

  // The session's process is gone: its lock's owner is one that no longer runs (a process
  // of an earlier boot, started at another time).
  void killSession() {
    std::string lock = readFile("pelma000.sw0");
    lock = std::regex_replace(lock, std::regex("boot=[^ \r\n]*"), "boot=an-earlier-boot");
    lock = std::regex_replace(lock, std::regex("start=[^ \r\n]*"), "start=1");
    writeFile("pelma000.sw0", lock);
  }

  // pt started again on a PC of its own over the same directory, as the user's next pt:
  // its start-up lines. It goes resident, and its session then ends as a normal one does.
  std::string startAgain(const std::function<void(Pc&)>& prepare = {}) {
    HeadlessHost otherHost;
    Pc other{otherHost};
    PcSettings s;
    s.dos.drives.roots = {{'C', dir}};
    bootPc(other, s);
    EXPECT_TRUE(other.dos()->files().setCurrentFromHost(dir));
    RegisterPt(other);
    if (prepare) prepare(other);
    int code = 0;
    uint16_t instance = 0;
    EXPECT_TRUE(ed::StartPt(other, "", code, instance)) << otherHost.output();
    ed::CallKernel(other, ed::kRequestUninstall, instance);
    ed::IdleAtPrompt(other);
    return otherHost.output();
  }

  // The recovery copies: the name its name file holds with its text, by the name.
  std::map<std::string, std::string> copies() {
    std::map<std::string, std::string> found;
    for (int n = 1; n <= 99; ++n) {
      char copy[16], name[16];
      std::snprintf(copy, sizeof copy, "pelmatsr.r%02d", n);
      std::snprintf(name, sizeof name, "pelmatsr.n%02d", n);
      if (fileExists(copy)) {
        found[readFile(name)] = readFile(copy);
        EXPECT_EQ(modeOf(copy), 0600) << copy;
        EXPECT_EQ(modeOf(name), 0600) << name;
      }
    }
    return found;
  }
  // Any file of a recovery copy: whole, in part, or a name.
  bool anyRecoveryFile() {
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      if (e.path().filename().string().rfind("pelmatsr.", 0) == 0) return true;
    }
    return false;
  }
  int modeOf(const std::string& name) {
    struct stat st {};
    if (stat((dir + "/" + name).c_str(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
  }

  // The editor's region in memory while it is up: what a checkpoint (or a swap-out) writes
  // to its image file, byte for byte.
  std::string regionNow() {
    const kernel::KernelState& k = kernel::Kernel(pc, ed::prog().codeSeg()).s();
    std::string bytes(size_t(k.regionParagraphs) * 16, '\0');
    pc.mem.read(uint32_t(k.regionSeg) * 16, bytes.data(), bytes.size());
    return bytes;
  }
};

TEST_F(DeadSession, TheNextStartTurnsEachChangedFileIntoACopyAsItsSaveWouldWriteIt) {
  // A DOS file, a file of LF line ends, a UTF-8 file with characters the PC has (é) and lacks
  // (€) and a line the load splits into pieces, and a file nobody changed.
  std::string longLine;
  for (int i = 0; i < 300; ++i) longLine += "\xc3\xa9\xe2\x82\xac";
  writeFile("dos.txt", "first\r\nsecond\r\n");
  writeFile("lf.txt", "alpha\nbeta\n");
  writeFile("utf8.txt", "caf\xc3\xa9 \xe2\x82\xac" "5\r\n" + longLine + "\r\nend\r\n");
  writeFile("same.txt", "untouched\r\n");
  atIdle([&] { type("x <Alt-N> y <Alt-N>"); });
  expectError("Long lines split");
  atIdle([&] { type("z"); });
  startAndHide("dos.txt lf.txt utf8.txt same.txt");
  killSession();

  const std::string lines = startAgain();
  EXPECT_NE(lines.find(std::string(kRecovered) + "3 files\r\n"), std::string::npos) << lines;
  std::map<std::string, std::string> expected = {
      {"c:\\dos.txt\r\n", "xfirst\r\nsecond\r\n"},
      {"c:\\lf.txt\r\n", "yalpha\nbeta\n"},
      {"c:\\utf8.txt\r\n", "zcaf\xc3\xa9 \xe2\x82\xac" "5\r\n" + longLine + "\r\nend\r\n"},
  };
  EXPECT_EQ(copies(), expected);
  // The start-up's report of recovery copies names them, as any copy.
  for (const char* name : {"dos.txt", "lf.txt", "utf8.txt"}) {
    EXPECT_NE(lines.find("Unsaved text of c:\\" + std::string(name) + " is kept in c:\\pelmatsr.r0"), std::string::npos)
        << lines;
  }
  EXPECT_EQ(lines.find("left its text in"), std::string::npos) << lines;
  // The user's files are as they were.
  EXPECT_EQ(readFile("dos.txt"), "first\r\nsecond\r\n");
  EXPECT_EQ(readFile("same.txt"), "untouched\r\n");

  // The dead session is gone with its image: a later start finds nothing more to recover.
  const std::string later = startAgain();
  EXPECT_EQ(later.find("without warning"), std::string::npos) << later;
  EXPECT_EQ(copies(), expected);
}

// The image a checkpoint writes while the editor is up: the edit of the cursor line may not be
// in its line record yet; it is in the copy all the same. What is typed after the checkpoint
// is lost with the process.
struct CheckpointCase {
  const char* what;
  const char* text;
  const char* keysBefore;
  const char* copy;
};

void PrintTo(const CheckpointCase& c, std::ostream* os) { *os << c.what; }

class DeadSessionCheckpoint : public DeadSession, public ::testing::WithParamInterface<CheckpointCase> {};

TEST_P(DeadSessionCheckpoint, HoldsTheTextOfTheMomentItWasWritten) {
  const CheckpointCase& c = GetParam();
  writeFile("notes.txt", c.text);
  std::string checkpoint;
  atIdle([&] { type(c.keysBefore); });
  atIdle([&] {
    EXPECT_EQ(D().text.line.dirty, 1) << "the edit is meant to be in the line buffer only";
    checkpoint = regionNow();
    type("<Home>later");
  });
  startAndHide("notes.txt");
  // Killed right after the checkpoint: its image is what the swap file holds.
  ASSERT_FALSE(checkpoint.empty());
  writeFile("pelma000.sw1", checkpoint);
  killSession();

  const std::string lines = startAgain();
  EXPECT_NE(lines.find(std::string(kRecovered) + "1 file\r\n"), std::string::npos) << lines;
  std::map<std::string, std::string> expected = {{"c:\\notes.txt\r\n", c.copy}};
  EXPECT_EQ(copies(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    DeadSession, DeadSessionCheckpoint,
    ::testing::Values(CheckpointCase{"an edited line", "one\r\ntwo\r\n", "<Down>x", "one\r\nxtwo\r\n"},
                      CheckpointCase{"an empty file's first line", "", "new", "new\r\n"}),
    [](const auto& info) { return caseName(info.param.what, info.index); });

// An image the next start cannot turn into copies stays as it is, named with the reason, at
// every start; no copy is made of any part of it.
struct KeptImageCase {
  const char* what;
  std::function<void(std::string& lock, std::string& image)> spoil;
  const char* reason;
};

void PrintTo(const KeptImageCase& c, std::ostream* os) { *os << c.what; }

class DeadSessionKept : public DeadSession, public ::testing::WithParamInterface<KeptImageCase> {};

constexpr char kOtherVersion[] = "It was left by another version of pt and is not read.\r\n";
constexpr char kDamaged[] = "It is damaged: nothing could be taken from it.\r\n";

// The offset of the text parts of the data segment in an image, from its lock.
uint32_t TextPartsAt(const std::string& lock) {
  ImageOrigin origin;
  EXPECT_TRUE(ReadImageLine(reinterpret_cast<const uint8_t*>(lock.data()), lock.size(), &origin));
  return uint32_t(origin.dataSeg - origin.regionSeg) * 16 + seg::kTextAt;
}

TEST_P(DeadSessionKept, StaysAndIsNamed) {
  const KeptImageCase& c = GetParam();
  writeFile("notes.txt", "one\r\n");
  atIdle([&] { type("x"); });
  startAndHide("notes.txt");
  killSession();
  std::string lock = readFile("pelma000.sw0"), image = readFile("pelma000.sw1");
  c.spoil(lock, image);
  writeFile("pelma000.sw0", lock);
  writeFile("pelma000.sw1", image);

  for (int start = 0; start < 2; ++start) {
    const std::string lines = startAgain();
    EXPECT_NE(lines.find(DeadImageLine(dir) + c.reason), std::string::npos) << lines;
    EXPECT_EQ(lines.find(kRecovered), std::string::npos) << lines;
    EXPECT_FALSE(anyRecoveryFile());
    EXPECT_EQ(readFile("pelma000.sw1"), image);
    EXPECT_EQ(readFile("pelma000.sw0"), lock);
  }
  EXPECT_EQ(readFile("notes.txt"), "one\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    DeadSession, DeadSessionKept,
    ::testing::Values(
        KeptImageCase{"another layout",
                      [](std::string& lock, std::string&) {
                        size_t at = lock.find("image ");
                        ASSERT_NE(at, std::string::npos);
                        char& digit = lock[at + 6 + 5 + 5];
                        digit = digit == '0' ? '1' : '0';
                      },
                      kOtherVersion},
        KeptImageCase{"a lock of a pt that said nothing of its image",
                      [](std::string& lock, std::string&) {
                        size_t at = lock.find("image ");
                        ASSERT_NE(at, std::string::npos);
                        lock.erase(at);
                      },
                      kOtherVersion},
        KeptImageCase{"a truncated image",
                      [](std::string& lock, std::string& image) {
                        image.resize(TextPartsAt(lock) + sizeof(TextParts) - 1);
                      },
                      kDamaged},
        KeptImageCase{"the current record outside the image",
                      [](std::string& lock, std::string& image) {
                        FarPtr outside(0xFFFF, 0x0008);
                        std::memcpy(&image[TextPartsAt(lock) + offsetof(TextParts, files) +
                                           offsetof(FileRingState, currentRecord)],
                                    &outside, sizeof outside);
                      },
                      kDamaged}),
    [](const auto& info) { return caseName(info.param.what, info.index); });

// A disk that takes no copy whole: nothing of the copies stays, the image does, and says so; a
// later start with room recovers it.
TEST_F(DeadSession, CopiesTheDiskDoesNotTakeLeaveTheImage) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\r\n";
  writeFile("big.txt", text);
  atIdle([&] { type("x"); });
  startAndHide("big.txt");
  killSession();
  const std::string image = readFile("pelma000.sw1");

  const std::string lines = startAgain([](Pc& other) {
    // Writes to the copies come back short, as on a full disk.
    CodeArea area{0xE000, 0x20, 0x30};
    FarPtr dos = other.vector(0x21);
    auto copyHandles = std::make_shared<std::vector<uint16_t>>();
    other.setVector(0x21, other.defineRoutine(area, kIretCode, [&other, dos, copyHandles](Regs& r) {
      bool opens = r.ah() == 0x3D || r.ah() == 0x3C;
      std::string name;
      for (FarPtr at(r.ds, r.dx); opens && other.mem.rb(at) != 0 && name.size() < 128; at = at.advanced(1)) {
        name += char(std::tolower(other.mem.rb(at)));
      }
      auto handle = std::find(copyHandles->begin(), copyHandles->end(), r.bx);
      bool copy = handle != copyHandles->end();
      if (copy && r.ah() == 0x40 && r.cx > 20) r.cx = 20;
      if (copy && r.ah() == 0x3E) copyHandles->erase(handle);
      other.callFar(dos, r);
      if (opens && !r.cf && name.find("pelmatsr.r") != std::string::npos) copyHandles->push_back(r.ax);
    }));
  });
  EXPECT_NE(lines.find(DeadImageLine(dir) +
                       "Its text could not be written to recovery copies: it stays.\r\n"),
            std::string::npos)
      << lines;
  EXPECT_FALSE(anyRecoveryFile());
  EXPECT_EQ(readFile("pelma000.sw1"), image);

  const std::string later = startAgain();
  EXPECT_NE(later.find(std::string(kRecovered) + "1 file\r\n"), std::string::npos) << later;
  std::map<std::string, std::string> expected = {{"c:\\big.txt\r\n", "x" + text}};
  EXPECT_EQ(copies(), expected);
}

}  // namespace

namespace {

// An image in memory as the reader's source; a read outside it is noted.
struct MemoryImage {
  std::string bytes;
  bool readOutside = false;

  ImageSource source() {
    return ImageSource{uint32_t(bytes.size()), [](void* context, uint32_t offset, uint8_t* out, uint16_t n) {
                         auto& m = *static_cast<MemoryImage*>(context);
                         if (offset > m.bytes.size() || n > m.bytes.size() - offset) {
                           m.readOutside = true;
                           return false;
                         }
                         std::memcpy(out, m.bytes.data() + offset, n);
                         return true;
                       },
                       this};
  }
};

// The places in a real image that the cases spoil.
struct ImagePlaces {
  ImageOrigin origin;
  uint32_t ring;         // the text parts' file ring state
  uint32_t nextRecord;   // the record behind the current one
  uint32_t firstLine;    // the current file's first line record
  uint32_t lastLine;     // and its last
};

template <class T>
T Get(const std::string& image, uint32_t at) {
  T value;
  std::memcpy(&value, image.data() + at, sizeof value);
  return value;
}
template <class T>
void Put(std::string& image, uint32_t at, const T& value) {
  std::memcpy(&image[at], &value, sizeof value);
}

struct ReaderCase {
  const char* what;
  std::function<void(std::string& image, ImageOrigin& origin, const ImagePlaces& at)> spoil;
  ImageFault fault;
};

TEST_F(DeadSession, TheReaderTakesNothingFromAnImageWhoseRecordsDoNotHoldTogether) {
  writeFile("notes.txt", "one\r\ntwo\r\nthree\r\n");
  atIdle([&] { type("x"); });
  startAndHide("notes.txt");
  const std::string lock = readFile("pelma000.sw0"), image = readFile("pelma000.sw1");
  ImagePlaces at{};
  ASSERT_TRUE(ReadImageLine(reinterpret_cast<const uint8_t*>(lock.data()), lock.size(), &at.origin));
  const uint32_t base = uint32_t(at.origin.regionSeg) * 16;
  at.ring = TextPartsAt(lock) + offsetof(TextParts, files);
  const FileRecord current = Get<FileRecord>(image, at.ring + offsetof(FileRingState, current));
  ASSERT_STREQ(current.name, "c:\\notes.txt");
  at.nextRecord = current.next.linear() - base;
  const LineRecord head = Get<LineRecord>(image, current.head.linear() - base);
  at.firstLine = head.next.linear() - base;
  at.lastLine = head.prev.linear() - base;

  // The image as it is: the file and its lines.
  {
    MemoryImage m{image};
    SwapImage read;
    ASSERT_EQ(ReadSwapImage(m.source(), at.origin, &read), ImageFault::kNone);
    ASSERT_EQ(read.files.size(), 1u);
    ImageLines lines(m.source(), read, read.files[0]);
    std::string text;
    uint8_t line[kLineBufferSize];
    uint16_t length = 0;
    bool goesOn = false;
    while (lines.next(line, &length, &goesOn)) text += std::string(reinterpret_cast<char*>(line), length) + "|";
    EXPECT_FALSE(lines.failed());
    EXPECT_EQ(text, "xone|two|three|");
  }

  const uint32_t currentRecord = at.ring + offsetof(FileRingState, current);
  const FarPtr outside(0xFFFF, 0x0008);
  const ReaderCase cases[] = {
      {"another layout", [](std::string&, ImageOrigin& o, const ImagePlaces&) { ++o.layout; }, ImageFault::kOtherLayout},
      {"the data segment below the region",
       [](std::string&, ImageOrigin& o, const ImagePlaces&) { o.dataSeg = uint16_t(o.regionSeg - 1); },
       ImageFault::kDamaged},
      {"the data segment past the end",
       [](std::string&, ImageOrigin& o, const ImagePlaces&) { o.dataSeg = uint16_t(o.regionSeg + 0xF000); },
       ImageFault::kDamaged},
      {"cut short in the data segment",
       [](std::string& i, ImageOrigin&, const ImagePlaces& p) { i.resize(p.ring + 100); }, ImageFault::kDamaged},
      {"cut short in the last line",
       [](std::string& i, ImageOrigin&, const ImagePlaces& p) { i.resize(p.lastLine + sizeof(LineRecord) + 2); },
       ImageFault::kDamaged},
      {"the next record outside the image",
       [&](std::string& i, ImageOrigin&, const ImagePlaces&) { Put(i, currentRecord + offsetof(FileRecord, next), outside); },
       ImageFault::kDamaged},
      {"the current record off the heap's grid",
       [](std::string& i, ImageOrigin&, const ImagePlaces& p) {
         FarPtr r = Get<FarPtr>(i, p.ring + offsetof(FileRingState, currentRecord));
         Put(i, p.ring + offsetof(FileRingState, currentRecord), FarPtr(r.seg, uint16_t(r.off + 2)));
       },
       ImageFault::kDamaged},
      {"a ring that runs round without its start",
       [](std::string& i, ImageOrigin& o, const ImagePlaces& p) {
         Put(i, p.nextRecord + offsetof(FileRecord, next), FarPtr::fromLinear(o.regionSeg * 16u + p.nextRecord));
       },
       ImageFault::kDamaged},
      {"a ring longer than its count",
       [](std::string& i, ImageOrigin&, const ImagePlaces& p) { Put(i, p.ring + offsetof(FileRingState, recordCount), Le16(1)); },
       ImageFault::kDamaged},
      {"a line outside the image",
       [&](std::string& i, ImageOrigin&, const ImagePlaces& p) { Put(i, p.firstLine + offsetof(LineRecord, next), outside); },
       ImageFault::kDamaged},
      {"lines that run round without the head",
       [](std::string& i, ImageOrigin& o, const ImagePlaces& p) {
         Put(i, p.lastLine + offsetof(LineRecord, next), FarPtr::fromLinear(o.regionSeg * 16u + p.firstLine));
       },
       ImageFault::kDamaged},
      {"more lines than the record counts",
       [&](std::string& i, ImageOrigin&, const ImagePlaces&) { Put(i, currentRecord + offsetof(FileRecord, lineCount), LeS16(2)); },
       ImageFault::kDamaged},
      {"a count that takes the lines round past their head",
       [&](std::string& i, ImageOrigin&, const ImagePlaces&) { Put(i, currentRecord + offsetof(FileRecord, lineCount), LeS16(7)); },
       ImageFault::kDamaged},
      {"a line longer than any the editor keeps",
       [](std::string& i, ImageOrigin&, const ImagePlaces& p) { Put(i, p.firstLine + offsetof(LineRecord, length), Le16(513)); },
       ImageFault::kDamaged},
      {"a name without its end",
       [&](std::string& i, ImageOrigin&, const ImagePlaces&) {
         std::memset(&i[currentRecord + offsetof(FileRecord, name)], 'n', sizeof(FileRecord::name));
       },
       ImageFault::kDamaged},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryImage m{image};
    ImageOrigin origin = at.origin;
    c.spoil(m.bytes, origin, at);
    SwapImage read;
    read.files.resize(3);
    EXPECT_EQ(ReadSwapImage(m.source(), origin, &read), c.fault);
    EXPECT_TRUE(read.files.empty());
    EXPECT_FALSE(m.readOutside);
  }
}

}  // namespace
