// Replays in the real window: the recorded game plays itself at its recorded pace to its recorded
// ending while the keyboard reaches nothing in it, and closing the window or Ctrl+Break ends the
// replay at once with status 0.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "adventure/texts.hpp"
#include "game_window.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ravenmoor::testing::trimmedScreenRow;

const fs::path kRecordings = fs::path(RAVENMOOR_SOURCE_DIR) / "tests/recordings";

// The moment of the last record: the last "t" values summed.
std::chrono::milliseconds recordedLength(const fs::path& file) {
  std::ifstream in(file);
  long long totalMs = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t t = line.find("\"t\":");
    if (t != std::string::npos) totalMs += std::stoll(line.substr(t + 4));
  }
  return std::chrono::milliseconds(totalMs);
}

class VictoryReplayTest : public GameWindowTest {
 protected:
  std::vector<std::string> gameArguments() override {
    return {"--replay", (kRecordings / "victory.jsonl").string()};
  }
};

TEST_F(VictoryReplayTest, PlaysItselfToTheVictoryAtItsPaceWhileKeysDoNothing) {
  const auto started = std::chrono::steady_clock::now();
  // Watch the window until the replay ends. A replay moves at the recorded pace, so a screen that
  // stood for a moment may pass between two looks; the victory text stood for half a second.
  bool typed = false;
  bool victorySeen = false;
  std::optional<int> status;
  while (!status && std::chrono::steady_clock::now() - started < 60s) {
    if (std::optional<Picture> shown = x_->pictureOf(window())) {
      if (!typed) {
        // A player's keys would leave the introduction or quit; in a replay they do nothing.
        x_->tap(XK_space);
        enterCommand("quit");
        typed = true;
      }
      victorySeen = victorySeen || trimmedScreenRow(*shown, 1) == kVictoryText[0];
    }
    status = exitStatus(20ms);
  }
  ASSERT_TRUE(status) << "the replay did not end by itself";
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(typed) << "the window never showed a picture";
  EXPECT_TRUE(victorySeen) << "the replay never showed the victory";
  const auto took = std::chrono::steady_clock::now() - started;
  const auto recorded = recordedLength(kRecordings / "victory.jsonl");
  EXPECT_GE(took, recorded * 9 / 10) << "the replay ran faster than the recorded game";
}

enum class Closing { closeButton, ctrlBreak };

class ClosingReplayTest : public GameWindowTest, public ::testing::WithParamInterface<Closing> {
 protected:
  std::vector<std::string> gameArguments() override {
    return {"--replay", (kRecordings / "time_out.jsonl").string()};
  }
};

TEST_P(ClosingReplayTest, EndsTheReplayAtOnceWithStatusZero) {
  // The recorded player stood at location 2 for most of the ten minutes.
  ASSERT_TRUE(showsCommandInputAt(2));
  if (GetParam() == Closing::closeButton) {
    x_->requestClose(window());
  } else {
    x_->tapWith(XK_Control_L, XK_Pause);
  }
  const std::optional<int> status = exitStatus(3s);
  ASSERT_TRUE(status) << "the replay still runs 3 s after the close";
  EXPECT_EQ(*status, 0);
}

INSTANTIATE_TEST_SUITE_P(Replay, ClosingReplayTest,
                         ::testing::Values(Closing::closeButton, Closing::ctrlBreak),
                         [](const auto& param) {
                           return param.param == Closing::closeButton ? "ByCloseButton"
                                                                      : "ByCtrlBreak";
                         });

}  // namespace
}  // namespace ravenmoor::e2e
