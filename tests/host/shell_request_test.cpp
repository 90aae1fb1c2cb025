// What Z:\COMMAND.COM makes of its tail and of DOS's PROMPT for the host's shell.
#include <gtest/gtest.h>

#include "host/command_processor.h"

namespace {

// Blanks and tabs around the switch are skipped, but those ending the command stay; /cls, or a
// switch that is not first in the tail, gives an empty command.
TEST(ShellRequest, TheCommandIsWhatFollowsTheSwitch) {
  struct Case {
    const char* tail;
    const char* command;
  } cases[] = {
      {" /c ls -l", "ls -l"},   {"/C  echo hi ", "echo hi "}, {"\t/c\tx", "x"},
      {"", ""},                 {"   ", ""},                  {"/c", ""},
      {"/cls", ""},             {"/k ls", ""},                {"ls /c x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ed::ShellCommandOfTail(c.tail), c.command) << '"' << c.tail << '"';
}

// Backquotes, backslashes and control characters are dropped, and $( vanishes as a pair, which
// leaves idid)w; even $$ yields nothing, so ${PWD} is the one expansion in these results.
TEST(ShellRequest, PromptCodesBecomeTextAndNothingElseExpands) {
  struct Case {
    const char* prompt;
    const char* ps1;
  } cases[] = {
      {"$p$g", "${PWD}>"},
      {"$P$G[PT] ", "${PWD}>[PT] "},
      {"$n$q$b$l$_x", "C=|<\nx"},
      {"$$ $v$t$d", " "},
      {"`id`$(id)\\w", "idid)w"},
      {"a\x1b[31mb\x7f", "a[31mb"},
      {"end$", "end"},
  };
  // The drive letter passed here is what $n turns into.
  for (const Case& c : cases) EXPECT_EQ(ed::ShellPromptOf(c.prompt, 'C'), c.ps1) << c.prompt;
}

}  // namespace
