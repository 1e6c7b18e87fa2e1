// The terminal's title during a replay: how it is set, kept and given back for each kind of
// terminal entry, and what the terminfo entries installed here say.
#include "hosts/terminal/terminal_title.hpp"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <string>
#include <vector>

namespace ravenmoor {
namespace {

TEST(TerminalTitle, EachKindOfEntrySetsKeepsAndGivesBackItsOwnWay) {
  struct Case {
    const char* name;
    TerminalTitleCapabilities capabilities;
    std::string keep;
    std::string shown;  // the title "T"
    std::string giveBack;
  };
  // The capabilities stand in the order tsl, fsl, dsl, and whether the terminal speaks xterm's
  // sequences. When both ways exist, the end pops the stack and does not send dsl, so the old
  // title returns where dsl would only clear it. Without fsl nothing could end the title text, so
  // all three results are empty even though dsl is there.
  const std::vector<Case> cases = {
      {"xterm's kind: its own title sequence and the title stack",
       {"", "", "", true},
       "\x1b[22;0t",
       "\x1b]2;T\x07",
       "\x1b[23;0t"},
      {"a status line: tsl and fsl around the title, dsl to clear it at the end",
       {"\x1b]0;", "\x07", "\x1b]0;\x07", false},
       "",
       "\x1b]0;T\x07",
       "\x1b]0;\x07"},
      {"a status line without dsl: nothing to clear it with",
       {"\x1b_", "\x1b\\", "", false},
       "",
       "\x1b_T\x1b\\",
       ""},
      {"both: the status line sets it, the stack keeps the old one",
       {"\x1b]0;", "\x07", "\x1b]0;\x07", true},
       "\x1b[22;0t",
       "\x1b]0;T\x07",
       "\x1b[23;0t"},
      {"tsl without fsl: no title", {"\x1b]0;", "", "\x1b]0;\x07", false}, "", "", ""},
      {"no title at all", {"", "", "", false}, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TerminalTitleSequences title(c.capabilities);
    // A title can be shown exactly when show() has something to send, so the expected text serves
    // for both checks.
    EXPECT_EQ(title.canShow(), !c.shown.empty());
    EXPECT_EQ(title.keep(), c.keep);
    EXPECT_EQ(title.show("T"), c.shown);
    EXPECT_EQ(title.giveBack(), c.giveBack);
  }
}

TEST(TerminalTitle, TerminfoEntriesSayWhatTheirTerminalsHave) {
  struct Case {
    const char* type;
    bool speaksXterm;
    std::string toStatusLine;
    std::string fromStatusLine;
  };
  const std::vector<Case> cases = {
      {"xterm-256color", true, "", ""},
      {"tmux-256color", false, "\x1b]0;", "\x07"},
      {"vt100", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    int status = 0;
    // setupterm makes the entry it loads the current one for the whole process, so the previous
    // one is remembered and put back.
    TERMINAL* before = cur_term;
    // With a status pointer, setupterm reports a missing entry by its return value; without one it
    // would print a message and end the test program.
    ASSERT_EQ(setupterm(c.type, -1, &status), OK);
    const TerminalTitleCapabilities capabilities = titleCapabilitiesHere();
    // The entry is freed before the comparisons below, so the capabilities must hold their own
    // text and not point into it.
    del_curterm(cur_term);
    set_curterm(before);
    EXPECT_EQ(capabilities.speaksXterm, c.speaksXterm);
    EXPECT_EQ(capabilities.toStatusLine, c.toStatusLine);
    EXPECT_EQ(capabilities.fromStatusLine, c.fromStatusLine);
  }
}

}  // namespace
}  // namespace ravenmoor
