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
#include <thread>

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

TEST_F(VictoryReplayTest, PlaysItselfToTheVictoryAtItsPaceWhileKeysDoNothingThenHoldsItsEnd) {
  const auto started = std::chrono::steady_clock::now();
  const auto recorded = recordedLength(kRecordings / "victory.jsonl");
  // Watch the window until the replay ends. A replay moves at the recorded pace, so a screen that
  // stood for a moment may pass between two looks; the victory text stood for half a second.
  bool typed = false;
  bool victorySeen = false;
  std::optional<int> status;
  while (!status && std::chrono::steady_clock::now() - started < 60s) {
    if (std::optional<Picture> shown = x_->pictureOf(window())) {
      if (!typed) {
        // A player's keys would leave the introduction or quit; in a replay they do nothing
        // (none of these is a control of the replay).
        enterCommand("quit");
        typed = true;
      }
      victorySeen = victorySeen || trimmedScreenRow(*shown, 1) == kVictoryText[0];
    }
    // Well past the recorded end, the final picture still stands.
    if (std::chrono::steady_clock::now() - started > recorded + 2s) break;
    status = exitStatus(20ms);
  }
  EXPECT_FALSE(status) << "the replay closed its window by itself";
  EXPECT_TRUE(typed) << "the window never showed a picture";
  EXPECT_TRUE(victorySeen) << "the replay never showed the victory";
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, recorded * 9 / 10) << "the replay ran faster than the recorded game";
  // A key ends the hold, with the recorded status.
  x_->tap(XK_Return);
  status = exitStatus(5s);
  ASSERT_TRUE(status) << "the held end did not give way to a key";
  EXPECT_EQ(*status, 0);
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

class SteeredReplayTest : public GameWindowTest {
 protected:
  std::vector<std::string> gameArguments() override {
    return {"--replay", (kRecordings / "time_out.jsonl").string()};
  }
  // A desktop session's UTF-8 locale, whatever the test's own: the title's dash and times sign
  // must reach the window manager from there.
  std::vector<std::string> gameEnvironment() override { return {"LC_ALL=C.UTF-8"}; }
  // Waits until the window's title reads title.
  // The window is looked up by its usual title, so it is kept from before the title changes.
  bool titleBecomes(Window steered, const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (x_->titleOf(steered) != title) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
};

TEST_F(SteeredReplayTest, SpacePausesWithTheTitleSayingSoAndTheArrowsSetThePace) {
  ASSERT_TRUE(showsCommandInputAt(2));
  const Window steered = window();
  x_->tap(XK_space);
  ASSERT_TRUE(titleBecomes(steered, "Untitled \u2014 paused")) << x_->titleOf(steered);
  // Paused, the countdown stands.
  const std::optional<Picture> before = x_->pictureOf(steered);
  std::this_thread::sleep_for(1500ms);
  const std::optional<Picture> after = x_->pictureOf(steered);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(trimmedScreenRow(*before, 2), trimmedScreenRow(*after, 2));
  x_->tap(XK_space);
  EXPECT_TRUE(titleBecomes(steered, "Untitled")) << x_->titleOf(steered);
  x_->tap(XK_Right);
  x_->tap(XK_Right);
  EXPECT_TRUE(titleBecomes(steered, "Untitled \u2014 \u00d74")) << x_->titleOf(steered);
  x_->tap(XK_minus);
  x_->tap(XK_Left);
  x_->tap(XK_Left);
  EXPECT_TRUE(titleBecomes(steered, "Untitled \u2014 \u00d7\u00bd")) << x_->titleOf(steered);
  x_->requestClose(steered);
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
