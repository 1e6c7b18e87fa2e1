// The time-out in the real window: the game runs under libfaketime (with the shim for the one
// wait it misses), which speeds up every clock and sleep of the process thirty-fold, so its ten
// minutes pass in twenty seconds. The countdown runs down, the time-out text and the end prompt
// appear, and one key ends the process with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "adventure/texts.hpp"
#include "game_window.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;
using ravenmoor::testing::trimmedScreenRow;

constexpr double kSpeedUp = 30;
constexpr int kCountdownRow = 2;

class TimeOutTest : public GameWindowTest {
 protected:
  void beforeLaunch() override {
    if (std::string(FAKETIME_LIBRARY).empty()) GTEST_SKIP() << "libfaketime is not installed";
  }

  std::vector<std::string> gameEnvironment() override {
    return {std::string("LD_PRELOAD=") + FAKETIME_SHIM + ":" + FAKETIME_LIBRARY,
            "FAKETIME=+0 x" + std::to_string(static_cast<int>(kSpeedUp))};
  }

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
  const auto started = std::chrono::steady_clock::now();

  // The countdown shows that the game's clock runs fast; without that, the wait below would be
  // ten real minutes.
  const std::optional<double> early = countdownSeconds();
  std::this_thread::sleep_for(1s);
  const std::optional<double> later = countdownSeconds();
  ASSERT_TRUE(early && later) << "no countdown on row 2";
  EXPECT_LE(*early, 600.0);
  std::printf("[   INFO   ] one real second took %.1f s off the countdown\n", *early - *later);
  ASSERT_GT(*early - *later, kSpeedUp / 3) << "the clock does not run fast under libfaketime";

  const auto patience = std::chrono::milliseconds(static_cast<int>(600'000 / kSpeedUp * 2));
  ASSERT_TRUE(showsRow(1, kTimeOutText[0], patience));
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  std::printf("[   INFO   ] the time-out came after %.1f real seconds\n", took.count());
  EXPECT_TRUE(showsRow(2, kTimeOutText[1]));
  EXPECT_TRUE(showsRow(30, kEndPrompt));
  EXPECT_TRUE(endsAfterOneKey());
}

}  // namespace
}  // namespace ravenmoor::e2e
