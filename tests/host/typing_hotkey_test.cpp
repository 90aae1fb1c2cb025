// PT_TYPING_HOTKEY: the hotkey that types the copy file into the shell's program.
#include "host/typing_hotkey.h"

#include <gtest/gtest.h>

namespace {

TEST(TypingHotkey, ByNameOrNone) {
  struct Case {
    const char* value;  // null: not set
    bool valid;
    bool none;
    uint8_t scan, shift;
  };
  const Case cases[] = {
      {nullptr, true, false, 0x10, 0x0A},  // Alt-Shift-Q
      {"", true, false, 0x10, 0x0A},
      {"Ctrl-Alt-T", true, false, 0x14, 0x0C},
      {"Alt-F12", true, false, 0x58, 0x08},  // the make code, as port 60h gives it
      {"none", true, true, 0, 0},
      {"Q", false, false, 0, 0},          // a key without Alt or Ctrl would be lost to the shell
      {"Shift-F1", false, false, 0, 0},
      {"Alt-Nothing", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(not set)");
    std::optional<ed::TypingHotkey> key = ed::TypingHotkey{1, 2};
    std::string error;
    bool ok = ed::ReadTypingHotkey(key, error, [&](const char* name) {
      EXPECT_STREQ(name, "PT_TYPING_HOTKEY");
      return c.value;
    });
    EXPECT_EQ(ok, c.valid);
    if (!c.valid) {
      EXPECT_NE(error.find("PT_TYPING_HOTKEY"), std::string::npos) << error;
      ASSERT_TRUE(key);
      EXPECT_EQ(key->scan, 1);  // unchanged
      continue;
    }
    EXPECT_EQ(!key, c.none);
    if (key) {
      EXPECT_EQ(key->scan, c.scan);
      EXPECT_EQ(key->shift, c.shift);
    }
  }
}

}  // namespace
