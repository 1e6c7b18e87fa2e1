// The two key queues and the key waits, through the console's own operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/key_codes.hpp"
#include "tests/support/fake_host.hpp"

namespace ravenmoor {
namespace {

using testing::FakeHost;

class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() { host.attach(console); }

  // A character key pressed and released, as the translation delivers it.
  void typeCharacter(char character) {
    console.keyPressed(character, TypedKey{static_cast<std::uint8_t>(character), 0});
    console.keyReleased(character);
  }

  std::vector<std::int32_t> drainHits() {
    std::vector<std::int32_t> hits;
    for (std::int32_t hit = console.nextKeyHit(); hit != 0; hit = console.nextKeyHit()) {
      hits.push_back(hit);
    }
    return hits;
  }

  FakeHost host;
  Console console{host};
};

TEST_F(KeyboardTest, EmptyQueuesAnswerAtOnce) {
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(console.nextKeyHit(), 0);
  EXPECT_LE(host.nowMs(), 1.0) << "pollKey blocks for about a millisecond at most";
}

TEST_F(KeyboardTest, PressAndReleaseEnterBothQueuesIndependently) {
  typeCharacter('a');
  EXPECT_EQ(console.nextKeyHit(), 97);
  EXPECT_EQ(console.nextKeyHit(), -97);
  EXPECT_EQ(console.nextKeyHit(), 0);
  EXPECT_EQ(console.pollKey(), "a") << "reading the key hits must leave the typed key waiting";
  EXPECT_EQ(console.pollKey(), "");
}

TEST_F(KeyboardTest, ExtendedKeyGivesZeroAndScanCode) {
  console.keyPressed(keycode::extended(72), TypedKey{0, 72});
  EXPECT_EQ(console.pollKey(), std::string("\0H", 2));
  EXPECT_EQ(console.nextKeyHit(), 18432);
}

TEST_F(KeyboardTest, TypedQueueKeepsTheFirstFifteenAndHitQueueKeepsAll) {
  const std::string typed = "abcdefghijklmnopqrst";  // 20 characters
  for (char character : typed) typeCharacter(character);

  std::string polled;
  for (std::string key = console.pollKey(); !key.empty(); key = console.pollKey()) polled += key;
  EXPECT_EQ(polled, typed.substr(0, 15));

  std::vector<std::int32_t> expected;
  for (char character : typed) {
    expected.push_back(character);
    expected.push_back(-character);
  }
  EXPECT_EQ(drainHits(), expected);
}

TEST_F(KeyboardTest, FullHitQueuePushesOutTheOldest) {
  constexpr int kPresses = 10'000;
  for (int code = 1; code <= kPresses; ++code) console.keyPressed(code, std::nullopt);
  const std::vector<std::int32_t> hits = drainHits();
  ASSERT_EQ(hits.size(), KeyQueues::kHitCapacity);
  EXPECT_EQ(hits.front(), kPresses - 8191 + 1);
  EXPECT_EQ(hits.back(), kPresses);
  EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end()));
}

TEST_F(KeyboardTest, WaitForKeyWaitsForAFreshPressAndLeavesEverythingQueued) {
  typeCharacter('x');
  host.at(500, [](Console& c) { c.keyReleased('q'); });  // a release does not end the wait
  host.at(700, [](Console& c) { c.keyPressed(keycode::kLeftShift, std::nullopt); });
  console.waitForKey();
  EXPECT_EQ(host.nowMs(), 700) << "only the press after the call ends the wait";
  EXPECT_EQ(console.pollKey(), "x");
  EXPECT_EQ(drainHits(), (std::vector<std::int32_t>{'x', -'x', -'q', keycode::kLeftShift}));
}

TEST_F(KeyboardTest, APressWithoutEntryEndsAKeyWaitAndLeavesTheQueuesEmpty) {
  host.at(400, [](Console& c) { c.keyPressedWithoutEntry(); });
  console.waitForKey();
  EXPECT_EQ(host.nowMs(), 400);
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(drainHits(), (std::vector<std::int32_t>{}));
}

TEST_F(KeyboardTest, PollKeyIsWokenAtOnceByAKeyHoweverLongItHasWaited) {
  // Soon after the wait starts pollKey blocks for a millisecond, later for longer; either way
  // the key must come out at the moment it was pressed.
  for (double pressMs : {0.25, 5'000.25}) {
    SCOPED_TRACE(pressMs);
    host.at(pressMs, [](Console& c) { c.keyPressed('k', TypedKey{'k', 37}); });
    std::string key;
    while (key.empty()) key = console.pollKey();
    EXPECT_EQ(key, "k");
    EXPECT_EQ(host.nowMs(), pressMs);
  }
}

TEST_F(KeyboardTest, PollKeyBlocksOnlyFromTheThirdEmptyPollInARow) {
  // A wait built on pollKey blocks almost at once, until something wakes it; a flush, whose
  // rounds are nextKeyHit, pollKey, pollKey, never does: any other console call starts the count
  // again.
  struct Case {
    const char* calls;  // p: pollKey, h: nextKeyHit, c: cursorRow
    std::size_t sleeps;
  };
  for (const Case& callCase : {Case{"p", 0}, Case{"pp", 0}, Case{"ppp", 1}, Case{"ppppp", 3},
                               Case{"hpphpphpp", 0}, Case{"ppcpp", 0}, Case{"pphppp", 1}}) {
    SCOPED_TRACE(callCase.calls);
    FakeHost caseHost;
    Console caseConsole(caseHost);
    caseHost.attach(caseConsole);
    // Something that wakes the game without a key (a finished hand-over, say) once a second.
    for (int second = 1; second <= 10; ++second) {
      caseHost.at(second * 1000.0, [&caseHost](Console&) { caseHost.wake(); });
    }
    for (const char* call = callCase.calls; *call != '\0'; ++call) {
      if (*call == 'p') {
        EXPECT_EQ(caseConsole.pollKey(), "");
      } else if (*call == 'h') {
        EXPECT_EQ(caseConsole.nextKeyHit(), 0);
      } else {
        caseConsole.cursorRow();
      }
    }
    EXPECT_EQ(caseHost.sleeps(), std::vector<int>(callCase.sleeps, FakeHost::kUntilWoken));
    // Each block lasted until the next wake-up, not a moment less: the idle wait never polls.
    EXPECT_EQ(caseHost.nowMs(), 1000.0 * static_cast<double>(callCase.sleeps));
  }
}

TEST_F(KeyboardTest, EmptyingAFullKeyHitQueueNeverWaits) {
  // 8191 key hits left over, the typed-key queue full as well, emptied the way the command input
  // does it on entry.
  for (int code = 1; code <= 10'000; ++code) {
    console.keyPressed(code, TypedKey{static_cast<std::uint8_t>('a' + code % 26), 30});
  }
  int rounds = 0;
  while (true) {
    ++rounds;
    const std::int32_t keyCode = console.nextKeyHit();
    console.pollKey();
    if (keyCode == 0 && console.pollKey().empty()) break;
  }
  EXPECT_EQ(rounds, 8192);
  EXPECT_TRUE(host.sleeps().empty()) << host.sleeps().size() << " sleeps";
  EXPECT_EQ(host.nowMs(), 0);
}

TEST_F(KeyboardTest, CloseRequestEndsEveryWaitWithStatusZero) {
  struct Case {
    const char* wait;
    double closeAtMs;
    std::function<void(GameConsole&)> call;
  };
  const std::vector<Case> cases = {
      {"waitForKey", 5'000, [](GameConsole& c) { c.waitForKey(); }},
      {"pollKey loop", 5'000,
       [](GameConsole& c) {
         while (c.pollKey().empty()) {
         }
       }},
      {"limitRate", 5'000,
       [](GameConsole& c) {
         for (;;) c.limitRate(0.5);
       }},
      // The first hand-over is the first refresh, at once at 1 ms; the second waits for the
      // refresh's next slot, at 34 ms.
      {"presentScreen", 20,
       [](GameConsole& c) {
         c.presentScreen();
         c.resumeAutoDisplay();
         c.printText("x");
         c.presentScreen();
       }},
      {"endProgram", 5'000, [](GameConsole& c) { c.endProgram(); }},
  };
  for (const Case& waitCase : cases) {
    SCOPED_TRACE(waitCase.wait);
    FakeHost caseHost;
    Console caseConsole(caseHost);
    caseHost.closeAt(waitCase.closeAtMs);
    const int status = testing::runHeadless(caseHost, caseConsole, [&](GameConsole& c) {
      c.openScreen();
      caseHost.advance(1);
      c.limitRate(0.5);  // the first call only sets the pacing mark
      waitCase.call(c);
      ADD_FAILURE() << "the wait returned instead of ending the program";
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(caseHost.nowMs(), waitCase.closeAtMs) << "the close request took effect late";
  }
}

}  // namespace
}  // namespace ravenmoor
