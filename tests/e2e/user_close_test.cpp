// The user ends the program at once, in every kind of wait of the game: by the window manager's
// close request, by Ctrl+Break on the keyboard, or by SIGTERM. The process exits with status 0
// and without the end prompt; how long that took is printed.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <tuple>

#include "adventure/texts.hpp"
#include "game_window.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;

enum class Wait {
  introduction,      // a key-polling loop
  commandInput,      // the paced loop that presents every frame itself
  helpScreen,        // the wait for a fresh key press
  helpScreenSecond,  // the help screen's second key, after its flush
  victory,           // an ending's own wait for a key, with its text on the screen
  endPrompt,         // the end prompt's wait
};

enum class Closing { closeButton, ctrlBreak, sigterm };

const char* nameOf(Wait wait) {
  switch (wait) {
    case Wait::introduction:
      return "AtIntroduction";
    case Wait::commandInput:
      return "AtCommandInput";
    case Wait::helpScreen:
      return "AtHelpScreen";
    case Wait::helpScreenSecond:
      return "AtHelpScreenSecondKey";
    case Wait::victory:
      return "AtVictory";
    case Wait::endPrompt:
      return "AtEndPrompt";
  }
  return "";
}

const char* nameOf(Closing closing) {
  switch (closing) {
    case Closing::closeButton:
      return "ByCloseButton";
    case Closing::ctrlBreak:
      return "ByCtrlBreak";
    case Closing::sigterm:
      return "BySigterm";
  }
  return "";
}

// The help screen's last line, printed right before its first wait.
constexpr int kHelpPressAnyKeyRow = 13;

class UserCloseTest : public GameWindowTest,
                      public ::testing::WithParamInterface<std::tuple<Wait, Closing>> {
 protected:
  ::testing::AssertionResult reach(Wait wait) {
    if (wait == Wait::introduction) return showsIntroduction();
    if (::testing::AssertionResult ready = enterFirstLocation(); !ready) return ready;
    switch (wait) {
      case Wait::introduction:
      case Wait::commandInput:
        return ::testing::AssertionSuccess();
      case Wait::helpScreen:
      case Wait::helpScreenSecond: {
        enterCommand("help");
        ::testing::AssertionResult help = showsRow(kHelpPressAnyKeyRow, kPressAnyKey);
        if (!help || wait == Wait::helpScreen) return help;
        x_->tap(XK_space);
        // The screen does not change between the two waits; give the key time to arrive.
        std::this_thread::sleep_for(300ms);
        return showsRow(1, kHelpHeading);
      }
      case Wait::victory: {
        if (::testing::AssertionResult lair = walk(kRouteToLair); !lair) return lair;
        enterCommand("use stake");
        if (::testing::AssertionResult saveIt = showsRow(1, kSaveItText); !saveIt) return saveIt;
        x_->tap(XK_space);
        return showsRow(static_cast<int>(kVictoryText.size()), kVictoryText.back());
      }
      case Wait::endPrompt:
        enterCommand("q");
        return showsRow(30, kEndPrompt);
    }
    return ::testing::AssertionFailure() << "unknown wait";
  }

  void close(Closing closing) {
    switch (closing) {
      case Closing::closeButton:
        x_->requestClose(window());
        break;
      case Closing::ctrlBreak:
        x_->tapWith(XK_Control_L, XK_Pause);
        break;
      case Closing::sigterm:
        game_->signal(SIGTERM);
        break;
    }
  }
};

TEST_P(UserCloseTest, EndsTheProcessAtOnceWithStatusZero) {
  const auto [wait, closing] = GetParam();
  ASSERT_TRUE(reach(wait));
  ASSERT_FALSE(exitStatus(0ms).has_value()) << "the game ended before the close request";

  const auto requested = std::chrono::steady_clock::now();
  close(closing);
  const std::optional<int> status = exitStatus(3s);
  const std::chrono::duration<double, std::milli> took =
      std::chrono::steady_clock::now() - requested;

  ASSERT_TRUE(status.has_value()) << "the game still runs 3 s after the close request";
  EXPECT_EQ(*status, 0);
  std::printf("[   INFO   ] %s %s: request to process exit took %.1f ms\n", nameOf(wait),
              nameOf(closing), took.count());
  // A loaded machine may be slow, but a close that waits for something is slower still.
  EXPECT_LT(took.count(), 1000.0);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Wait, Closing>>& info) {
  return std::string(nameOf(std::get<0>(info.param))) + "_" + nameOf(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWait, UserCloseTest,
    ::testing::Combine(::testing::Values(Wait::introduction, Wait::commandInput, Wait::helpScreen,
                                         Wait::helpScreenSecond, Wait::victory, Wait::endPrompt),
                       ::testing::Values(Closing::closeButton, Closing::ctrlBreak)),
    caseName);

// The platform turns SIGTERM into a close request as well.
INSTANTIATE_TEST_SUITE_P(Signal, UserCloseTest,
                         ::testing::Combine(::testing::Values(Wait::commandInput),
                                            ::testing::Values(Closing::sigterm)),
                         caseName);

}  // namespace
}  // namespace ravenmoor::e2e
