// The time-out in the real window: the game runs under libfaketime (with the shim for the one
// wait it misses), which moves every clock of the process nearly ten minutes ahead once the
// countdown runs, so the time-out comes a few seconds later. The countdown jumps, the time-out
// text and the end prompt appear, and one key ends the process with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "adventure/texts.hpp"
#include "game_window.hpp"
#include "tests/support/clock_jump.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;
using ravenmoor::testing::trimmedScreenRow;

// Where the jump leaves the countdown: a few seconds before the end.
constexpr int kJumpSeconds = 595;
constexpr int kCountdownRow = 2;

class TimeOutTest : public GameWindowTest {
 protected:
  void beforeLaunch() override {
    if (std::string(FAKETIME_LIBRARY).empty()) GTEST_SKIP() << "libfaketime is not installed";
  }

  std::vector<std::string> gameEnvironment() override {
    std::vector<std::string> environment = clock_.environment();
    environment.push_back(std::string("LD_PRELOAD=") + FAKETIME_SHIM + ":" + FAKETIME_LIBRARY);
    return environment;
  }

  ravenmoor::testing::ClockJump clock_;

  // The seconds left that the countdown shows, such as "   9:59.967".
  std::optional<double> countdownSeconds() {
    const std::optional<Picture> shown = x_->pictureOf(window());
    if (!shown) return std::nullopt;
    const std::string row = trimmedScreenRow(*shown, kCountdownRow);
    const std::size_t colon = row.find(':');
    if (colon == std::string::npos) return std::nullopt;
    try {
      return std::stod(row.substr(0, colon)) * 60 + std::stod(row.substr(colon + 1));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
};

TEST_F(TimeOutTest, TenMinutesOfGameTimeEndInTheTimeOutAndTheEndPrompt) {
  ASSERT_TRUE(enterFirstLocation());
  const std::optional<double> before = countdownSeconds();
  ASSERT_TRUE(before) << "no countdown on row 2";
  EXPECT_LE(*before, 600.0);
  const auto jumped = std::chrono::steady_clock::now();
  clock_.jumpBy(kJumpSeconds);
  ASSERT_TRUE(showsRow(1, kTimeOutText[0], 30s)) << "no time-out after the clock's jump";
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - jumped;
  std::printf("[   INFO   ] the time-out came %.1f real seconds after the jump\n", took.count());
  EXPECT_TRUE(showsRow(2, kTimeOutText[1]));
  EXPECT_TRUE(showsRow(30, kEndPrompt));
  EXPECT_TRUE(endsAfterOneKey());
}

}  // namespace
}  // namespace ravenmoor::e2e
