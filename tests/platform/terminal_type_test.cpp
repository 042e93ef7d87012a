// Which terminals are sent the clearing sequence: all but those that say
// they cannot take it.
#include <gtest/gtest.h>

#include "platform/terminal_type.h"

namespace {

TEST(TerminalType, OnlyANamedTerminalThatIsNotDumbIsCleared) {
  struct Case {
    const char* term;
    bool clears;
  };
  const Case cases[] = {
      {nullptr, false}, {"", false},
      {"dumb", false},  {"xterm", true},
      {"linux", true},  {"xterm-256color", true},
      {"screen", true}, {"dumb-emacs-ansi", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::terminal_can_clear(c.term), c.clears) << (c.term ? c.term : "unset");
  }
}

}  // namespace
