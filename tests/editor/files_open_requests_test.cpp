// Files the host hands the running editor (pt --open, --wait): taken as it waits for a command
// and added as the EditFile prompt adds them, the first current; the host hears the files'
// numbers, the error box a name gave, and each file that leaves the ring.
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/open_requests.h"
#include "tests/editor/scenario.h"

namespace {

class OpenRequestsTest : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    dos::OpenRequests::Listener listener;
    listener.taken = [this](const dos::OpenRequests::Outcome& o) { taken.push_back(o); };
    listener.letGo = [this](uint16_t file) { letGo.push_back(file); };
    pc.dos()->openRequests().setListener(listener);
  }
  uint16_t fileNumber() { return D().text.files.current.fileNumber; }

  std::vector<dos::OpenRequests::Outcome> taken;
  std::vector<uint16_t> letGo;
};

TEST_F(OpenRequestsTest, HandedFilesJoinTheRingTheFirstCurrentAndTheirQuitIsTold) {
  writeFile("notes.txt", "notes\r\n");
  writeFile("a.txt", "alpha\r\n");
  writeFile("b.txt", "beta\r\n");
  uint16_t notes = 0, a = 0, b = 0;
  atIdle([&] {
    notes = fileNumber();
    // A relative name would be DOS's current directory's; the host sends full ones.
    pc.dos()->openRequests().add("C:\\A.TXT C:\\NOTES.TXT C:\\B.TXT");
    type("<Home>");  // the host's wait ends; the editor takes the files as it waits again
  });
  atIdle([&] {
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(taken[0].loaded);
    EXPECT_EQ(taken[0].message, "");
    EXPECT_STREQ(D().text.files.current.name, "c:\\a.txt");
    EXPECT_TRUE(onScreen("alpha")) << screenText();
    a = fileNumber();
    EXPECT_EQ(D().text.files.fileCount, 3) << "notes.txt was in the ring already";
    ASSERT_EQ(taken[0].files.size(), 3u);
    b = taken[0].files[2];
    EXPECT_EQ(taken[0].files, (std::vector<uint16_t>{a, notes, b}));
    type("<Ctrl-K> q");  // QuitFile a.txt
  });
  atIdle([&] {
    EXPECT_EQ(letGo, (std::vector<uint16_t>{a}));
    // A name that makes no file: its error box is what the host hears.
    pc.dos()->openRequests().add("C:\\NODIR\\X.TXT");
    type("<Home>");
  });
  atIdle([&] {
    EXPECT_TRUE(onScreen("Error opening file.")) << screenText();
    type("<Esc>");
  });
  atIdle([&] {
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_FALSE(taken[1].loaded);
    EXPECT_EQ(taken[1].message, "Error opening file.");
    EXPECT_TRUE(taken[1].files.empty());
    EXPECT_EQ(D().text.files.fileCount, 2);
    type("<Home>");
  });
  EXPECT_EQ(run("notes.txt"), 0);
}

// A request that waits when the editor pops up is taken before its first command, so an
// empty ring asks for no file.
TEST_F(OpenRequestsTest, ARequestWaitingAtThePopUpIsTakenBeforeTheEmptyRingsPrompt) {
  writeFile("a.txt", "alpha\r\n");
  pc.dos()->openRequests().add("C:\\A.TXT");
  atIdle([&] {
    EXPECT_FALSE(onScreen("File to edit:")) << screenText();
    EXPECT_STREQ(D().text.files.current.name, "c:\\a.txt");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(taken[0].loaded);
  });
  EXPECT_EQ(run(""), 0);
}

}  // namespace
