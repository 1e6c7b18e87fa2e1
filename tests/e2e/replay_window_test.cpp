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

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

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
  ASSERT_TRUE(showsIntroduction());
  // A player's keys would quit, or leave the introduction early; in a replay they do nothing.
  x_->tap(XK_space);
  enterCommand("quit");
  ASSERT_TRUE(showsCommandInputAt(1));
  ASSERT_TRUE(showsCommandInputAt(9));
  ASSERT_TRUE(showsRow(1, kVictoryText[0], 30s));
  ASSERT_TRUE(showsRow(30, kEndPrompt, 30s));
  const std::optional<int> status = exitStatus(30s);
  ASSERT_TRUE(status) << "the replay did not end by itself";
  EXPECT_EQ(*status, 0);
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
  ASSERT_TRUE(showsCommandInputAt(1));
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
