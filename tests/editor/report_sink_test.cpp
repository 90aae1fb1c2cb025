// Reports: operations below the user interface hand what they have to tell to the sink that
// whoever runs them has set, and never open a box or wait for a key themselves.
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/base/report.h"
#include "editor/model/loader.h"
#include "editor/ui/messages.h"
#include "tests/editor/text_fixture.h"

namespace {

using Reported = std::vector<std::pair<ReportKind, std::string>>;
Reported gReported;
void Record(ReportKind kind, const char* text) { gReported.emplace_back(kind, text); }

class Reports : public TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    gReported.clear();
    shown = SetReportSink(Record);
  }
  void TearDown() override {
    SetReportSink(shown);
    TextFixture::TearDown();
  }
  ReportSink shown = nullptr;  // the sink Attach set: the editor's own
};

TEST_F(Reports, TheSinkHearsEveryReportInOrderAndNoneWithoutASink) {
  EXPECT_EQ(shown, &ShowReport) << "attaching sends reports to the editor's own sink";
  ReportStatus("one");
  ReportError("two");
  ReportOutOfMemory();
  EXPECT_EQ(gReported, (Reported{{ReportKind::Status, "one"},
                                 {ReportKind::Error, "two"},
                                 {ReportKind::Error, "Out of memory"}}));
  EXPECT_EQ(SetReportSink(nullptr), &Record);
  ReportError("dropped");
  EXPECT_EQ(gReported.size(), 3u);
}

// The loader of a read-only file reports its notice; the sink it reports to decides, so no box
// is opened and no key is read.
TEST_F(Reports, LoadingAReadOnlyFileReportsItsNoticeAndWaitsForNothing) {
  std::ofstream(dir + "/ro.txt") << "first\r\nsecond\r\n";
  ASSERT_NE(AddRecord("ro.txt", kFileKind), 0);
  Cur().readOnly = 1;  // as DOS's attribute gave it when the name was taken
  EXPECT_EQ(EnsureLoaded(), 0);
  EXPECT_EQ(Cur().lineCount, 2);
  Reported errors;
  for (const auto& r : gReported) {
    if (r.first == ReportKind::Error) errors.push_back(r);
  }
  EXPECT_EQ(errors, (Reported{{ReportKind::Error, "File is marked as READONLY"}}));
  EXPECT_EQ(D().base.keys.inputEnded, 0) << "a key was asked for";
}

}  // namespace
