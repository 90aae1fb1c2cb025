/*
 * Checks how the PT_* variables become a PcSettings, from defaults through accepted values to
 * refusals with their exact messages. Most tests pass a map through load(), which stands in for
 * the process environment by way of the lookup callback, so they neither read nor change real
 * variables. The last test uses the real environment and needs ClearedPtEnvironment alive before
 * its first setenv. Across the tests, a successful load overwrites what the settings held, and a
 * refused one leaves them as they were.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

// POSIX leaves this declaration to the program; the guard class below walks the array.
extern char** environ;

namespace {

using Vars = std::map<std::string, std::string>;

// A name missing from the map yields null, as getenv does for an unset variable. The returned
// pointers belong to the map's strings, so they stay valid for the whole call.
bool load(const Vars& vars, PcSettings& s, std::string& error) {
  return loadSettings(s, error, [&](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  });
}

// The fields are given other values first, so the test fails if loading merely keeps what was
// there instead of writing the defaults.
TEST(SettingsTest, DefaultsWhenNothingIsSet) {
  PcSettings s;
  s.dos.versionMajor = 3;
  s.dos.printer = "old";
  s.dos.drives.roots = {{'Q', "/q"}};
  std::string error;
  ASSERT_TRUE(load({{"PT_EMS_KB", ""}}, s, error));  // empty counts as not set
  EXPECT_EQ(s.emsKb, 4096u);
  EXPECT_EQ(s.xmsKb, 8192u);
  EXPECT_EQ(s.bios.adapter, bios::Adapter::Vga);
  EXPECT_EQ(s.dos.versionMajor, 5);
  EXPECT_EQ(s.dos.versionMinor, 0);
  EXPECT_EQ(s.dos.printer, "");
  EXPECT_EQ(s.dos.drives.roots, dos::defaultDriveMap().roots);
}

TEST(SettingsTest, ValidValues) {
  struct Case {
    Vars vars;
    bios::Adapter adapter;
    uint32_t ems, xms;
    uint8_t major, minor;
    std::string printer;
  };
  // Variables left out of a case expect their defaults. The adapter's letter case does not matter.
  // A single minor digit counts tens, so "3.1" gives minor 10 while "3.30" gives 30, and "6" alone
  // gives minor 0. Sizes are decimal even with a leading zero: "016" is 16, not octal 14.
  const Case cases[] = {
      {{{"PT_ADAPTER", "Hercules"}, {"PT_EMS_KB", "0"}, {"PT_XMS_KB", "65536"}},
       bios::Adapter::Hercules, 0, 65536, 5, 0, ""},
      {{{"PT_ADAPTER", "cga"}, {"PT_EMS_KB", "32768"}, {"PT_XMS_KB", "0"}, {"PT_DOS_VERSION", "3.30"}},
       bios::Adapter::Cga, 32768, 0, 3, 30, ""},
      {{{"PT_ADAPTER", "MDA"}, {"PT_DOS_VERSION", "2.11"}, {"PT_PRN", "lpr -P office"}},
       bios::Adapter::Mda, 4096, 8192, 2, 11, "lpr -P office"},
      {{{"PT_ADAPTER", "ega"}, {"PT_DOS_VERSION", "3.1"}, {"PT_PRN", "/tmp/printout.txt"}},
       bios::Adapter::Ega, 4096, 8192, 3, 10, "/tmp/printout.txt"},
      {{{"PT_DOS_VERSION", "6"}, {"PT_EMS_KB", "016"}}, bios::Adapter::Vga, 16, 8192, 6, 0, ""},
      {{{"PT_PRN", "| lp -d office"}}, bios::Adapter::Vga, 4096, 8192, 5, 0, "| lp -d office"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.vars));
    PcSettings s;
    std::string error;
    ASSERT_TRUE(load(c.vars, s, error)) << error;
    EXPECT_EQ(s.bios.adapter, c.adapter);
    EXPECT_EQ(s.emsKb, c.ems);
    EXPECT_EQ(s.xmsKb, c.xms);
    EXPECT_EQ(s.dos.versionMajor, c.major);
    EXPECT_EQ(s.dos.versionMinor, c.minor);
    EXPECT_EQ(s.dos.printer, c.printer);
  }
}

// The second load into the same settings fails, so the two drives of the first must still be
// there. Only the start of the message is compared, since the rest is not fixed here.
TEST(SettingsTest, DriveMap) {
  PcSettings s;
  std::string error;
  ASSERT_TRUE(load({{"PT_DRIVES", "C=/;E=/tmp"}}, s, error)) << error;
  EXPECT_EQ(s.dos.drives.roots, (std::map<char, std::string>{{'C', "/"}, {'E', "/tmp"}}));
  EXPECT_FALSE(load({{"PT_DRIVES", "Z=/tmp"}}, s, error));
  EXPECT_EQ(error.rfind("PT_DRIVES: ", 0), 0u) << error;
  EXPECT_EQ(s.dos.drives.roots.size(), 2u);  // unchanged
}

TEST(SettingsTest, InvalidValuesAreRefusedByName) {
  struct Case {
    Vars vars;
    std::string message;
  };
  // The sizes 32769 and 65537 lie one above their limits, and 99999999999 does not fit in 32 bits
  // at all. A bar followed only by blanks counts as no command, just like a bar alone.
  const Case cases[] = {
      {{{"PT_ADAPTER", "foo"}}, "PT_ADAPTER: 'foo' is not one of vga, ega, cga, mda, hercules"},
      {{{"PT_EMS_KB", "32769"}}, "PT_EMS_KB: '32769' is not a size in kilobytes from 0 (no EMS) to 32768"},
      {{{"PT_EMS_KB", "-1"}}, "PT_EMS_KB: '-1' is not a size in kilobytes from 0 (no EMS) to 32768"},
      {{{"PT_EMS_KB", "4096k"}}, "PT_EMS_KB: '4096k' is not a size in kilobytes from 0 (no EMS) to 32768"},
      {{{"PT_XMS_KB", "65537"}}, "PT_XMS_KB: '65537' is not a size in kilobytes from 0 (no XMS) to 65536"},
      {{{"PT_XMS_KB", "99999999999"}}, "PT_XMS_KB: '99999999999' is not a size in kilobytes from 0 (no XMS) to 65536"},
      {{{"PT_DOS_VERSION", "1.0"}}, "PT_DOS_VERSION: '1.0' is not a DOS version from 2.0 to 7.99 such as 5.0, 3.30 or 2.11"},
      {{{"PT_DOS_VERSION", "8"}}, "PT_DOS_VERSION: '8' is not a DOS version from 2.0 to 7.99 such as 5.0, 3.30 or 2.11"},
      {{{"PT_DOS_VERSION", "5.100"}}, "PT_DOS_VERSION: '5.100' is not a DOS version from 2.0 to 7.99 such as 5.0, 3.30 or 2.11"},
      {{{"PT_DOS_VERSION", "5."}}, "PT_DOS_VERSION: '5.' is not a DOS version from 2.0 to 7.99 such as 5.0, 3.30 or 2.11"},
      {{{"PT_DOS_VERSION", "v5"}}, "PT_DOS_VERSION: 'v5' is not a DOS version from 2.0 to 7.99 such as 5.0, 3.30 or 2.11"},
      {{{"PT_PRN", "|"}}, "PT_PRN: '|' is not a file or |command (a command and its arguments after the |)"},
      {{{"PT_PRN", "| \t "}}, "PT_PRN: '| \t ' is not a file or |command (a command and its arguments after the |)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    PcSettings s;
    // 123 is not the default of 4096, so a refused load that reset the settings would show up as
    // well as one that stored a value.
    s.emsKb = 123;
    std::string error;
    EXPECT_FALSE(load(c.vars, s, error));
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(s.emsKb, 123u);
  }
}

// The process's PT_* variables put aside for a test and given back after it, so that the
// user's own settings cannot change its outcome.
class ClearedPtEnvironment {
 public:
  // Names are collected first and unset afterwards, because unsetenv may move the entries of the
  // array being walked.
  ClearedPtEnvironment() {
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (entry.rfind("PT_", 0) == 0) saved_.emplace_back(entry.substr(0, entry.find('=')), entry);
    }
    for (const auto& [name, entry] : saved_) unsetenv(name.c_str());
  }
  // Variables the test set are removed first; otherwise one that did not exist before would
  // outlive the test. Then the saved ones return.
  ~ClearedPtEnvironment() {
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (entry.rfind("PT_", 0) == 0) added_.push_back(entry.substr(0, entry.find('=')));
    }
    for (const std::string& name : added_) unsetenv(name.c_str());
    // The value starts after the name and its equals sign: for PT_EMS_KB=16 the name has 9
    // characters and the value starts at index 10.
    for (const auto& [name, entry] : saved_) setenv(name.c_str(), entry.substr(name.size() + 1).c_str(), 1);
  }

 private:
  // Each pair holds the name and the whole NAME=value entry.
  std::vector<std::pair<std::string, std::string>> saved_;
  std::vector<std::string> added_;
};

TEST(SettingsTest, ReadsTheProcessEnvironment) {
  ClearedPtEnvironment cleared;
  setenv("PT_XMS_KB", "1024", 1);
  PcSettings s;
  std::string error;
  ASSERT_TRUE(loadSettings(s, error)) << error;
  EXPECT_EQ(s.xmsKb, 1024u);
  // Still the default, which a PT_EMS_KB of the user's would have changed.
  EXPECT_EQ(s.emsKb, 4096u);
}

}  // namespace
