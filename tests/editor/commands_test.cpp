/*
 * Pins the command numbers, because the key and macro tables of the configuration area store them
 * as plain bytes and a shifted enumerator would change what keys do. The tests hold the
 * enumerators, Name and IsCommand against each other: first sampled commands, then numbers that
 * must have none, then the whole range for names used twice.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "editor/base/commands.h"

namespace {

TEST(Commands, NumbersAndNames) {
  // value comes from the enumerator while number is written out, so a command inserted in the
  // middle shows up.
  struct Case {
    unsigned value;  // the enumerator
    unsigned number;
    const char* name;
  };
  const Case cases[] = {
      {cmd::BegFile, 0, "BegFile"},
      {cmd::WordRight, 29, "WordRight"},
      {cmd::AddLine, 30, "AddLine"},
      {cmd::TypeChar, 40, "TypeChar"},
      {cmd::Literal, 43, "Literal"},
      {cmd::Return, 44, "Return"},
      {cmd::AppendBuffer, 47, "AppendBuffer"},
      {cmd::GetBuffer, 53, "GetBuffer"},
      {cmd::MarkBlockBegin, 55, "MarkBlockBegin"},
      {cmd::UnmarkBlock, 64, "UnmarkBlock"},
      {cmd::ChangeFilename, 66, "ChangeFilename"},
      {cmd::ReadBlock, 80, "ReadBlock"},
      {cmd::SaveFile, 82, "SaveFile"},
      {cmd::ResizeWindow, 85, "ResizeWindow"},
      {cmd::ResizeWindowAlt, 90, "ResizeWindow"},
      {cmd::ResizeWindowMenu, 153, "ResizeWindow"},
      {cmd::MacroPlay, 92, "MacroPlay"},
      {cmd::Escape, 118, "Escape"},
      {cmd::MainMenu, 120, "MainMenu"},
      {cmd::WrapPara, 126, "WrapPara"},
      {cmd::ShowUserScreen, 129, "ShowUserScreen"},
      {cmd::SetFilenameWordChars, 149, "SetFilenameWordChars"},
      {cmd::SetPrintTopMargin, 161, "SetPrintTopMargin"},
      {cmd::PasteUserScreen, 163, "PasteUserScreen"},
      {cmd::GoBack, 164, "GoBack"},
      {cmd::PurgeFromMemory, 165, "PurgeFromMemory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value, c.number) << c.name;
    EXPECT_EQ(cmd::Name(c.number), c.name) << c.number;
    EXPECT_TRUE(cmd::IsCommand(c.number)) << c.number;
  }
  // These two have numbers but are not commands; the next test expects no name for 127 and 128.
  EXPECT_EQ(unsigned(cmd::PrefixKey), 127u);
  EXPECT_EQ(unsigned(cmd::NoCommand), 128u);
}

TEST(Commands, NumbersWithoutACommand) {
  for (unsigned n : {20u, 54u, 65u, 81u, 119u, 127u, 128u, 162u, 166u, 255u, 1000u}) {
    EXPECT_FALSE(cmd::IsCommand(n)) << n;
    EXPECT_TRUE(cmd::Name(n).empty()) << n;
  }
}

TEST(Commands, EveryOtherNumberHasOneName) {
  std::map<std::string, int> uses;
  unsigned named = 0;
  for (unsigned n = 0; n < cmd::kCount; ++n) {
    if (!cmd::IsCommand(n)) continue;
    ++named;
    ++uses[std::string(cmd::Name(n))];
  }
  // Numbers 0 to 165 less the eight gaps below 166 that the test above lists, which leaves 158.
  EXPECT_EQ(named, 166u - 8u);
  // 85, 90 and 153 share the name ResizeWindow; other names must be unique.
  for (const auto& [name, count] : uses) EXPECT_EQ(count, name == "ResizeWindow" ? 3 : 1) << name;
}

}  // namespace
