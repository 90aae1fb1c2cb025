/*
 * Checks the file, search, attribute and drive calls from inside a running program against a
 * temporary directory that is drive C:. Each test's body records error codes and names in a Seen
 * struct, which is compared after the program has ended. Handles, the disk transfer area and the
 * current drive are carried from call to call, so the order of the calls matters.
 */
#include "runtime/dos_files.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "dos_fixture.h"
#include "runtime/dos_call.h"

namespace {

using DosFilesTest = DosProgramTest;

TEST_F(DosFilesTest, FilesAreCreatedFoundOpenedAndDeleted) {
  std::filesystem::create_directory(base + "/sub");
  // The start values differ from the expected ones, so a call that stored nothing is noticed.
  struct Seen {
    uint16_t create = 0xFF, close = 0xFF, reopen = 0xFF, deleted = 0xFF;
    uint16_t missingOpen = 0, missingDelete = 0, closedTwice = 0, dirAttributes = 0;
    uint16_t fileError = 0xFF, fileAttributes = 0xFFFF;
    std::set<std::string> found;
    uint16_t findEnd = 0;
  } seen;
  { std::ofstream(base + "/old.txt") << "x"; }
  run(describe("FILES.EXE", [&](rt::Program& p) {
    Memory& m = p.mem();
    FarPtr name = p.data(0x100), pattern = p.data(0x120), dta = p.data(0x140);
    m.writeString(name.linear(), "C:\\NEW.TXT");
    uint16_t h = 0;
    seen.create = rt::DosCreate(p, name, 0, &h);
    seen.close = rt::DosClose(p, h);
    seen.closedTwice = rt::DosClose(p, h);
    seen.reopen = rt::DosOpen(p, name, 0, &h);
    rt::DosClose(p, h);
    seen.fileError = rt::DosGetAttributes(p, name, &seen.fileAttributes);
    m.writeString(pattern.linear(), "C:\\SUB");
    rt::DosGetAttributes(p, pattern, &seen.dirAttributes);
    // The searches write each match to the current transfer area, and FindNext continues from what
    // it finds there, so dta has to be set before FindFirst and left alone until the search is
    // over.
    rt::UseOwnDta(p, dta);
    m.writeString(pattern.linear(), "C:\\*.TXT");
    for (uint16_t e = rt::DosFindFirst(p, pattern, 0); e == 0; e = rt::DosFindNext(p)) {
      // The name stands at 0x1E of the match record, at most 13 bytes: 8 + 1 + 3 and the closing
      // zero.
      seen.found.insert(m.readString(dta.advanced(0x1E).linear(), 13));
    }
    // The loop has already ended on an error; asking once more must still give 18.
    seen.findEnd = rt::DosFindNext(p);
    rt::RestoreDta(p);
    seen.deleted = rt::DosDelete(p, name);
    seen.missingOpen = rt::DosOpen(p, name, 0, &h);
    seen.missingDelete = rt::DosDelete(p, name);
    return 0;
  }, 0x200));
  EXPECT_EQ(seen.create, 0);
  EXPECT_EQ(seen.close, 0);
  EXPECT_EQ(seen.closedTwice, 6);  // invalid handle
  EXPECT_EQ(seen.reopen, 0);
  EXPECT_EQ(seen.fileError, 0);
  EXPECT_EQ(seen.fileAttributes & 0x10, 0);
  EXPECT_EQ(seen.dirAttributes & 0x10, 0x10);
  EXPECT_EQ(seen.found, (std::set<std::string>{"NEW.TXT", "OLD.TXT"}));
  EXPECT_EQ(seen.findEnd, 18);  // no more files
  EXPECT_EQ(seen.deleted, 0);
  EXPECT_FALSE(std::filesystem::exists(base + "/new.txt"));
  EXPECT_EQ(seen.missingOpen, 2);
  EXPECT_EQ(seen.missingDelete, 2);
}

TEST_F(DosFilesTest, DrivesAndTheirCurrentDirectories) {
  std::filesystem::create_directory(base + "/b");
  struct Seen {
    uint8_t start = 0xFF, afterSelect = 0xFF, afterBadSelect = 0xFF;
    std::string dirOfC, dirOfCurrent;
    uint16_t missingDrive = 0;
  } seen;
  run(describe("DRIVES.EXE", [&](rt::Program& p) {
    Memory& m = p.mem();
    seen.start = rt::DosCurrentDrive(p);
    m.writeString(p.data(0x100).linear(), "C:\\B");
    Regs r;
    r.ax = 0x3B00;  // change directory
    r.ds = p.dataSeg();
    r.dx = 0x100;
    rt::DosCall(p, r);
    rt::DosSelectDrive(p, 25);  // Z:
    seen.afterSelect = rt::DosCurrentDrive(p);
    rt::DosSelectDrive(p, 17);  // R: does not exist
    seen.afterBadSelect = rt::DosCurrentDrive(p);
    // Here drives count from 1, with 0 for the current one, while DosSelectDrive counts from 0: C:
    // is 3 here and 2 there, and R: is 18 here and 17 there.
    rt::DosCurrentDirectory(p, 3, p.data(0x100));
    seen.dirOfC = m.readString(p.data(0x100).linear(), 64);
    rt::DosSelectDrive(p, seen.start);
    rt::DosCurrentDirectory(p, 0, p.data(0x100));
    seen.dirOfCurrent = m.readString(p.data(0x100).linear(), 64);
    seen.missingDrive = rt::DosCurrentDirectory(p, 18, p.data(0x100));
    return 0;
  }, 0x200));
  EXPECT_EQ(seen.start, 2);  // C:
  EXPECT_EQ(seen.afterSelect, 25);
  EXPECT_EQ(seen.afterBadSelect, 25);
  EXPECT_EQ(seen.dirOfC, "B");
  EXPECT_EQ(seen.dirOfCurrent, "B");
  EXPECT_EQ(seen.missingDrive, 15);  // invalid drive
}

}  // namespace
