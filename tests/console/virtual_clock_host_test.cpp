// The virtual clock host runs the hosts' own loop step on its own time: a refresh the game asks
// for comes at once when its slot has come and at the slot's moment when not, a change the game
// does not ask for (it is busy) a period after the step saw it, the screen that answers a key at
// once, a presented picture as it comes, and nothing while the screen stands still.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "tests/support/fake_host.hpp"
#include "tests/support/key_script.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor {
namespace {

using testing::FakeHost;

struct Shown {
  double atMs;
  bool presented;
  std::string lastLine;  // the lowest line with text
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  return out << shown.lastLine << (shown.presented ? " presented" : " refreshed") << " at "
             << shown.atMs;
}

std::string lastLine(const Picture& picture) {
  std::string last;
  for (const std::string& line : testing::screenLines(picture)) {
    if (line.find_first_not_of(' ') != std::string::npos) last = line;
  }
  return last.substr(0, last.find_last_not_of(' ') + 1);
}

TEST(VirtualClockHost, RunsTheHostLoopStepAtItsOwnMoments) {
  struct Case {
    const char* name;
    std::function<void(FakeHost&)> script;
    std::function<void(FakeHost&, GameConsole&)> game;
    std::vector<Shown> expected;
  };
  const double p = kRefreshPeriodMs;
  const std::vector<Case> cases = {
      {"asked at once or in its slot, unasked a period after the change",
       [](FakeHost&) {},
       [](FakeHost& host, GameConsole& c) {
         c.openScreen();
         c.printLine("A");
         c.limitRate(10);
         c.limitRate(10);  // sleeps from 0 to 100
         c.printLine("B");
         c.limitRate(10);  // sleeps from 100 to 200
         c.printLine("C");
         host.advance(50);  // busy from 200 to 250
         c.printLine("D");
         c.limitRate(10);  // sleeps from 250 to 300
       },
       {{0, false, "A"}, {100, false, "B"}, {200 + p, false, "C"}, {200 + 2 * p, false, "D"}}},
      {"a presented picture at once",
       [](FakeHost&) {},
       [](FakeHost& host, GameConsole& c) {
         c.openScreen();
         c.printLine("P1");
         c.presentScreen();  // the hand-over is a refresh
         c.printLine("P2");
         c.presentScreen();
         host.advance(20);
         c.printLine("P3");
         c.presentScreen();
       },
       {{0, false, "P1"}, {0, true, "P2"}, {20, true, "P3"}}},
      {"the screen that answers a key at once, then nothing while it stands",
       [](FakeHost& host) {
         host.keysAt(10, testing::typeCharacter('x'));
         host.closeAt(1'000);
       },
       [](FakeHost&, GameConsole& c) {
         c.openScreen();
         c.printLine("W");
         while (c.pollKey().empty()) {
         }
         c.printLine("X");
         while (c.pollKey().empty()) {
         }
       },
       {{0, false, "W"}, {10, false, "X"}}},
      {"the screen that answers the game's last key, with the game's end",
       [](FakeHost& host) { host.keysAt(20, testing::typeCharacter('x')); },
       [](FakeHost&, GameConsole& c) {
         c.openScreen();
         c.printLine("A");
         c.limitRate(100);
         c.limitRate(100);  // sleeps from 0 to 10
         c.printLine("B");
         while (c.pollKey().empty()) {  // from 10, before the refresh's next slot
         }
       },
       {{0, false, "A"}, {20, false, "B"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    Console console(host);
    std::vector<Shown> shown;
    host.watchPictures([&](const Picture& picture, bool presented) {
      shown.push_back({host.nowMs(), presented, lastLine(picture)});
    });
    c.script(host);
    testing::runHeadless(host, console,
                         [&](GameConsole& gameConsole) { c.game(host, gameConsole); });
    EXPECT_EQ(shown, c.expected);
  }
}

}  // namespace
}  // namespace ravenmoor
