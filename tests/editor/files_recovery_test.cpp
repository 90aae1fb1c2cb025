// Recovery copies: a session that ends with unsaved changes keeps the text of each changed
// file in the swap directory, and the next start says where.
#include <sys/stat.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>

#include "editor/model/recovery.h"
#include "tests/editor/files_scenario.h"

namespace {

class Recovery : public FileScenario {
 protected:
  // The recovery copies in the directory: the name each one's name file holds (empty when
  // there is none), with the copy's text, by number.
  std::map<int, std::pair<std::string, std::string>> copies() {
    std::map<int, std::pair<std::string, std::string>> found;
    for (int n = 1; n <= 99; ++n) {
      char copy[16], name[16];
      std::snprintf(copy, sizeof copy, "pelmatsr.r%02d", n);
      std::snprintf(name, sizeof name, "pelmatsr.n%02d", n);
      if (fileExists(copy)) found[n] = {fileExists(name) ? readFile(name) : "", readFile(copy)};
    }
    return found;
  }
  int modeOf(const std::string& name) {
    struct stat st {};
    if (stat((dir + "/" + name).c_str(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
  }
};

TEST_F(Recovery, EachChangedFileIsKeptBesideItsNameAndNothingIsReplaced) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFile(name, std::string(name) + "\r\n");
  // A file of the user's where the first copy would go.
  writeFile("pelmatsr.r01", "mine\r\n");
  // a.txt changed and left, c.txt changed on the cursor line (not yet written back to its
  // line record); b.txt as loaded.
  atIdle([&] { type("x <Alt-N> <Alt-N> z"); });
  EXPECT_EQ(run("a.txt b.txt c.txt", true), 0);

  EXPECT_EQ(readFile("pelmatsr.r01"), "mine\r\n");
  auto kept = copies();
  kept.erase(1);
  std::map<std::string, std::string> byName;
  for (const auto& [number, copy] : kept) {
    char copyName[16], nameFile[16];
    std::snprintf(copyName, sizeof copyName, "pelmatsr.r%02d", number);
    std::snprintf(nameFile, sizeof nameFile, "pelmatsr.n%02d", number);
    EXPECT_EQ(modeOf(copyName), 0600) << copyName;
    EXPECT_EQ(modeOf(nameFile), 0600) << nameFile;
    byName[copy.first] = copy.second;
  }
  std::map<std::string, std::string> expected = {{"c:\\a.txt\r\n", "xa.txt\r\n"}, {"c:\\c.txt\r\n", "zc.txt\r\n"}};
  EXPECT_EQ(byName, expected);
  EXPECT_EQ(kept.size(), 2u);
  // The files themselves are as they were.
  EXPECT_EQ(readFile("a.txt"), "a.txt\r\n");
  EXPECT_EQ(readFile("c.txt"), "c.txt\r\n");
  // No swap file is left.
  for (const char* name : {"pelma000.sw0", "pelma000.sw1", "pelma000.sw2", "pelma000.sw3"}) {
    EXPECT_FALSE(fileExists(name)) << name;
  }
}

TEST_F(Recovery, AUserWhoLeavesTheEditorIsNotGivenCopies) {
  writeFile("a.txt", "a.txt\r\n");
  atIdle([&] { type("x"); });
  EXPECT_EQ(run("a.txt", false), 0);
  EXPECT_TRUE(copies().empty());
  EXPECT_FALSE(fileExists("pelmatsr.n01"));
}

TEST_F(Recovery, TheNextStartSaysWhereEachCopyIs) {
  writeFile("pelmatsr.r01", "kept\r\n");
  writeFile("pelmatsr.n01", "c:\\work\\notes.txt\r\n");
  writeFile("pelmatsr.r02", "no name\r\n");           // its name file is gone
  writeFile("pelmatsr.r03", "odd name\r\n");
  writeFile("pelmatsr.n03", "\x1b]0;title\a\r\n");    // bytes that are no file name
  writeFile("pelmatsr.n04", "c:\\gone.txt\r\n");      // the user removed its copy
  EXPECT_EQ(run(""), 0);
  // Each copy by its DOS name and where it is on the host.
  const std::string lines = "Going resident.  Hotkey is <Alt Q>\r\n"
                            "Unsaved text of c:\\work\\notes.txt is kept in c:\\pelmatsr.r01 (" + dir + "/pelmatsr.r01)\r\n"
                            "Unsaved text is kept in c:\\pelmatsr.r02 (" + dir + "/pelmatsr.r02)\r\n"
                            "Unsaved text is kept in c:\\pelmatsr.r03 (" + dir + "/pelmatsr.r03)\r\n";
  EXPECT_NE(console().find(lines), std::string::npos) << console();
  EXPECT_EQ(console().find("gone"), std::string::npos) << console();
  EXPECT_FALSE(fileExists("pelmatsr.n04"));
  EXPECT_TRUE(fileExists("pelmatsr.n01"));
  EXPECT_EQ(readFile("pelmatsr.r01"), "kept\r\n");
}

// On a DOS without the host services a message names the copy by its DOS name alone.
TEST_F(Recovery, WithoutTheHostServicesTheDosNameAlone) {
  writeFile("pelmatsr.r01", "kept\r\n");
  writeFile("pelmatsr.n01", "c:\\notes.txt\r\n");
  CodeArea area{0xE000, 0x20, 0x30};
  FarPtr dos = pc.vector(0x21);
  pc.setVector(0x21, pc.defineRoutine(area, kIretCode, [&, dos](Regs& r) {
    if (r.ah() == 0x7F) {
      r.ax = 1;
      r.cf = true;
      return;
    }
    pc.callFar(dos, r);
  }));
  EXPECT_EQ(run(""), 0);
  EXPECT_NE(console().find("Unsaved text of c:\\notes.txt is kept in c:\\pelmatsr.r01\r\n"), std::string::npos)
      << console();
}

// A copy the disk did not take whole is no kept text: what of it was written stays, under a
// name of its own, and the next start says that it is only a part.
TEST_F(Recovery, ACopyThatCannotBeWrittenWholeIsCalledAPart) {
  std::string big;
  for (int i = 0; i < 100; ++i) big += "line " + std::to_string(i) + " of the big file\r\n";
  writeFile("big.txt", big);
  writeFile("small.txt", "small\r\n");
  // Writes to the first recovery copy made come back short, as on a full disk.
  int shortHandle = -1;
  bool armed = true;
  CodeArea area{0xE000, 0x20, 0x30};
  FarPtr dos = pc.vector(0x21);
  pc.setVector(0x21, pc.defineRoutine(area, kIretCode, [&, dos](Regs& r) {
    if (r.ah() == 0x40 && r.bx == shortHandle && r.cx > 100) r.cx = 100;  // the disk takes 100 bytes
    bool creates = r.ah() == 0x3C && armed;
    std::string name;
    for (FarPtr at(r.ds, r.dx); creates && pc.mem.rb(at) != 0 && name.size() < 128; at = at.advanced(1)) {
      name += char(std::tolower(pc.mem.rb(at)));
    }
    pc.callFar(dos, r);
    if (creates && !r.cf && name.find("pelmatsr.r") != std::string::npos) {
      shortHandle = r.ax;
      armed = false;
    }
  }));
  atIdle([&] { type("x <Alt-N> y"); });
  EXPECT_EQ(run("big.txt small.txt", true), 0);

  ASSERT_GE(shortHandle, 0) << "no copy was made";
  // One copy whole, one part; neither claimed by the other's name.
  std::map<std::string, std::string> whole, parts;
  for (int n = 1; n <= 2; ++n) {
    char copy[16], part[16], name[16];
    std::snprintf(copy, sizeof copy, "pelmatsr.r%02d", n);
    std::snprintf(part, sizeof part, "pelmatsr.p%02d", n);
    std::snprintf(name, sizeof name, "pelmatsr.n%02d", n);
    if (fileExists(copy)) whole[readFile(name)] = readFile(copy);
    if (fileExists(part)) {
      parts[readFile(name)] = readFile(part);
      EXPECT_EQ(modeOf(part), 0600);
    }
  }
  ASSERT_EQ(parts.size(), 1u);
  ASSERT_EQ(whole.size(), 1u);
  const auto& [partName, partText] = *parts.begin();
  const std::string changed = "x" + big;
  EXPECT_FALSE(partText.empty());
  EXPECT_LT(partText.size(), changed.size());
  EXPECT_EQ(changed.compare(0, partText.size(), partText), 0) << "the part is not the text's beginning";
  std::map<std::string, std::string> expectedWhole = {{"c:\\small.txt\r\n", "ysmall\r\n"}};
  EXPECT_EQ(whole, expectedWhole);
  EXPECT_EQ(partName, "c:\\big.txt\r\n");

  // The next start tells them apart.
  EXPECT_EQ(run(""), 0);
  EXPECT_NE(console().find("Only part of the unsaved text of c:\\big.txt is kept, in c:\\pelmatsr.p0"),
            std::string::npos)
      << console();
  EXPECT_NE(console().find("Unsaved text of c:\\small.txt is kept in c:\\pelmatsr.r0"), std::string::npos)
      << console();
  EXPECT_EQ(console().find("big.txt is kept in"), std::string::npos) << console();
}

// The swap directory is drive D:, below dir, and T: is the private directory beside it.
class RecoveryElsewhere : public Recovery {
 protected:
  void addDrives() override {
    for (const char* sub : {"/swap", "/t"}) std::filesystem::create_directories(dir + sub);
    settings.dos.drives.roots['D'] = dir + "/swap";
    settings.dos.drives.roots['T'] = dir + "/t";
  }
};

// A swap directory gone while the editor is up takes no copy: the copies go to T:\, or when
// that takes none either to C:\, and the next start says where they are.
TEST_F(RecoveryElsewhere, CopiesGoToTAndThenToCWhenTheSwapDirectoryTakesNone) {
  struct Case {
    const char* what;
    bool tGone;
    const char* place;    // below dir
    const char* dosName;  // of the copy
  };
  const Case cases[] = {
      {"the swap directory gone", false, "/t", "t:\\pelmatsr.r01"},
      {"the swap directory and T: gone", true, "", "c:\\pelmatsr.r01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* sub : {"/swap", "/t"}) std::filesystem::create_directories(dir + sub);
    writeFile("a.txt", "a.txt\r\n");
    registerWithConfig([](ConfigArea& a) { a.SwapDrive = 'D'; });
    atIdle([&] {
      EXPECT_TRUE(fileExists("swap/pelma000.sw0"));
      std::filesystem::remove_all(dir + "/swap");
      if (c.tGone) std::filesystem::remove_all(dir + "/t");
      type("x");
    });
    // The checkpoint of the pause cannot be written either: said once.
    atIdle([&] {
      EXPECT_TRUE(onScreen("Checkpoint failed: the swap directory takes no file")) << screenText();
    });
    EXPECT_EQ(run("a.txt", true), 0);
    const std::string at = dir + c.place + "/";
    EXPECT_TRUE(std::filesystem::exists(at + "pelmatsr.r01"));
    std::ifstream copy(at + "pelmatsr.r01", std::ios::binary), name(at + "pelmatsr.n01", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "xa.txt\r\n");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(name), {}), "c:\\a.txt\r\n");
    EXPECT_EQ(readFile("a.txt"), "a.txt\r\n");

    std::filesystem::create_directories(dir + "/swap");
    EXPECT_EQ(run(""), 0);
    EXPECT_NE(console().find(std::string("Unsaved text of c:\\a.txt is kept in ") + c.dosName), std::string::npos)
        << console();
    host.clearOutput();
    clear();
  }
}

// The swap directory is drive D:, a small disk of its own, which the test fills; with the
// disk medium or EMS (where the image on disk is the checkpoint).
class RecoveryOnAFullDisk : public Recovery, public ::testing::WithParamInterface<uint32_t> {
 protected:
  RecoveryOnAFullDisk() { settings.emsKb = GetParam(); }
  void addDrives() override {
    disk = std::make_unique<SmallDisk>(dir + "/small", "4m");
    settings.dos.drives.roots['D'] = disk->path;
  }
  void TearDown() override {
    disk.reset();
    Recovery::TearDown();
  }
  // Takes the disk's last free byte.
  void fill() {
    std::ofstream filler(disk->path + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) filler.flush();
    filler.close();
    for (;;) {
      std::ofstream more(disk->path + "/filler", std::ios::binary | std::ios::app);
      if (!more.put('f') || !more.flush()) break;
    }
  }
  std::string onDisk(const std::string& name) {
    std::ifstream in(disk->path + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::unique_ptr<SmallDisk> disk;
};

// On a full disk the session that ends frees its own image first: the copies are whole.
TEST_P(RecoveryOnAFullDisk, TheImageMakesRoomForWholeCopies) {
  if (!disk->mounted) GTEST_SKIP() << "no small disk can be mounted here (root only)";
  std::string text;
  for (int i = 0; text.size() < 30000; ++i) text += "line " + std::to_string(i) + " of the text\r\n";
  writeFile("a.txt", text);
  registerWithConfig([](ConfigArea& a) { a.SwapDrive = 'D'; });
  type("x");
  std::string image;
  atIdle([&] {
    ASSERT_NE(onDisk("pelma000.sw1").find("xline 0"), std::string::npos) << "no checkpoint";
    image = onDisk("pelma000.sw1");
    fill();
    type("y");
  });
  // The disk takes no checkpoint now; the one before stays.
  atIdle([&] {
    EXPECT_TRUE(onScreen("Checkpoint failed: the disk is full")) << screenText();
    EXPECT_EQ(onDisk("pelma000.sw1"), image);
    EXPECT_FALSE(std::filesystem::exists(disk->path + "/pelma000.sw5"));
  });
  EXPECT_EQ(run("a.txt", true), 0);
  EXPECT_FALSE(std::filesystem::exists(disk->path + "/pelmatsr.p01")) << "the copy is only a part";
  EXPECT_TRUE(onDisk("pelmatsr.r01") == "xy" + text) << onDisk("pelmatsr.r01").size() << " bytes kept";
  EXPECT_EQ(onDisk("pelmatsr.n01"), "c:\\a.txt\r\n");
  for (const char* swap : {"pelma000.sw0", "pelma000.sw1", "pelma000.sw2", "pelma000.sw3", "pelma000.sw5"}) {
    EXPECT_FALSE(std::filesystem::exists(disk->path + "/" + swap)) << swap;
  }
}

INSTANTIATE_TEST_SUITE_P(Media, RecoveryOnAFullDisk, ::testing::Values(0u, 4096u),
                         [](const auto& info) { return std::string(info.param ? "ems" : "disk"); });

TEST(RecoveredName, OnlyAPlainFirstLineIsAName) {
  struct Case {
    std::string bytes;
    std::string name;
  };
  const Case cases[] = {
      {"c:\\notes.txt\r\n", "c:\\notes.txt"},
      {"c:\\notes.txt", "c:\\notes.txt"},
      {"c:\\a.txt\nc:\\b.txt\r\n", "c:\\a.txt"},
      {"", ""},
      {"\r\n", ""},
      {"c:\\a b.txt\r\n", ""},
      {"c:\\\x1b[2J\r\n", ""},
      {"c:\\caf\xe9.txt\r\n", ""},
      {"c:\\" + std::string(96, 'x') + "\r\n", "c:\\" + std::string(96, 'x')},
      {"c:\\" + std::string(97, 'x') + "\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    char out[100];
    std::memset(out, '#', sizeof out);
    size_t n = RecoveredName(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), out);
    EXPECT_EQ(n, c.name.size());
    EXPECT_EQ(std::string(out), c.name);
  }
}

}  // namespace
