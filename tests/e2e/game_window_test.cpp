// The real game in a real window under its own Xvfb: the window's title and fixed size, the
// introduction on the screen, keys typed on the X server's keyboard, the quit command's end
// prompt, and how fast the process ends when the window is closed.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "game_process.hpp"
#include "tests/support/screen_text.hpp"
#include "x_test_client.hpp"
#include "xvfb_server.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;
using ravenmoor::testing::cellColours;
using ravenmoor::testing::CellColours;
using ravenmoor::testing::screenLines;
using ravenmoor::testing::trimmedScreenRow;

constexpr const char* kTitle = "Untitled";
constexpr auto kPatience = 5s;
constexpr int kLightGrey = 7;
constexpr int kBlack = 0;

std::string asText(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += (i < 9 ? " " : "") + std::to_string(i + 1) + "|" + lines[i] + "|\n";
  }
  return text;
}

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<XvfbServer>();
    ASSERT_TRUE(server_->ready()) << "Xvfb did not start";
    x_ = std::make_unique<XTestClient>(server_->display());
    ASSERT_TRUE(x_->connected()) << "cannot connect to " << server_->display();
    game_ = startGame(server_->display());
    ASSERT_TRUE(game_->started());
    ASSERT_NE(window(), 0u) << "no window titled " << kTitle << " appeared";
  }

  void TearDown() override {
    // The game before the X server it draws on, and the test's own connection before the server.
    game_.reset();
    x_.reset();
    server_.reset();
  }

  // The game's window, looked up again when the last one seen is gone: SDL may replace the
  // first window it makes.
  Window window() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (window_ == 0 || x_->titleOf(window_) != kTitle) {
      window_ = x_->findWindow(kTitle);
      if (window_ != 0) break;
      if (std::chrono::steady_clock::now() >= deadline) return 0;
      std::this_thread::sleep_for(10ms);
    }
    return window_;
  }

  // Waits until what the window shows satisfies wanted; the last picture seen either way.
  std::optional<Picture> waitForScreen(const std::function<bool(const Picture&)>& wanted) {
    std::optional<Picture> seen;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    do {
      if (std::optional<Picture> picture = x_->pictureOf(window())) {
        seen = std::move(picture);
        if (wanted(*seen)) return seen;
      }
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return seen;
  }

  std::string describe(const std::optional<Picture>& picture) {
    return picture ? "the window shows:\n" + asText(screenLines(*picture))
                   : std::string("the window showed no readable picture");
  }

  // Waits for the introduction's first narrative line, which the game prints on row 3.
  std::optional<Picture> waitForIntroduction() {
    return waitForScreen(
        [](const Picture& picture) { return !trimmedScreenRow(picture, 3).empty(); });
  }

  // Ends the introduction with a real key and waits for the first location screen.
  std::optional<Picture> enterFirstLocation() {
    x_->focus(window());
    x_->tap(XK_space);
    return waitForScreen([](const Picture& picture) {
      return trimmedScreenRow(picture, 18) == "If you are stuck just type HELP.";
    });
  }

  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<XTestClient> x_;
  std::unique_ptr<ChildProcess> game_;
  Window window_ = 0;
};

TEST_F(GameWindowTest, WindowIsTitledUntitledAndHeldAt640By480) {
  EXPECT_EQ(x_->titleOf(window()), kTitle);
  EXPECT_EQ(x_->sizeOf(window()), (std::pair{kScreenWidthPx, kScreenHeightPx}));
  const std::optional<SizeLimits> limits = x_->sizeLimitsOf(window());
  ASSERT_TRUE(limits.has_value()) << "the window sets no minimum and maximum size";
  EXPECT_EQ(limits->minWidth, kScreenWidthPx);
  EXPECT_EQ(limits->minHeight, kScreenHeightPx);
  EXPECT_EQ(limits->maxWidth, kScreenWidthPx);
  EXPECT_EQ(limits->maxHeight, kScreenHeightPx);
}

TEST_F(GameWindowTest, IntroductionShowsInLightGreyUntilAKeyStartsTheGame) {
  const std::optional<Picture> introduction = waitForIntroduction();
  ASSERT_TRUE(introduction && !trimmedScreenRow(*introduction, 3).empty())
      << describe(introduction);
  EXPECT_EQ(trimmedScreenRow(*introduction, 1), "") << describe(introduction);
  EXPECT_EQ(trimmedScreenRow(*introduction, 2), "") << describe(introduction);
  const std::string row3 = trimmedScreenRow(*introduction, 3);
  for (int column = 1; column <= static_cast<int>(row3.size()); ++column) {
    if (row3[column - 1] == ' ') continue;
    EXPECT_EQ(cellColours(*introduction, 3, column), (CellColours{kLightGrey, kBlack}))
        << "row 3, column " << column;
  }

  const std::optional<Picture> location = enterFirstLocation();
  EXPECT_TRUE(location && trimmedScreenRow(*location, 18) == "If you are stuck just type HELP.")
      << describe(location);
}

TEST_F(GameWindowTest, QuitCommandEndsThroughTheEndPromptWithStatusZero) {
  std::optional<Picture> shown = waitForIntroduction();
  ASSERT_TRUE(shown && !trimmedScreenRow(*shown, 3).empty()) << describe(shown);
  shown = enterFirstLocation();
  ASSERT_TRUE(shown && trimmedScreenRow(*shown, 18) == "If you are stuck just type HELP.")
      << describe(shown);

  x_->tap(XK_q);
  x_->tap(XK_Return);
  shown = waitForScreen([](const Picture& picture) {
    return trimmedScreenRow(picture, 30) == "Press any key to continue";
  });
  ASSERT_TRUE(shown && trimmedScreenRow(*shown, 30) == "Press any key to continue")
      << describe(shown);
  EXPECT_FALSE(game_->waitForExit(100ms).has_value()) << "the game ended before the key";

  x_->tap(XK_space);
  const std::optional<int> status = game_->waitForExit(2s);
  ASSERT_TRUE(status.has_value()) << "the game still runs 2 s after the key";
  EXPECT_EQ(*status, 0);
}

// A close request while the game waits at the introduction (a key-polling loop) and while it
// runs the command input (paced, presenting every frame itself); SIGTERM counts as a close too.
struct CloseCase {
  const char* name;
  bool atCommandInput;
  bool bySignal;
};

void PrintTo(const CloseCase& closeCase, std::ostream* out) { *out << closeCase.name; }

class GameCloseTest : public GameWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(GameCloseTest, EndsTheProcessAtOnceWithStatusZero) {
  const CloseCase& closing = GetParam();
  std::optional<Picture> shown = waitForIntroduction();
  ASSERT_TRUE(shown && !trimmedScreenRow(*shown, 3).empty()) << describe(shown);
  if (closing.atCommandInput) {
    shown = enterFirstLocation();
    ASSERT_TRUE(shown && trimmedScreenRow(*shown, 18) == "If you are stuck just type HELP.")
        << describe(shown);
  }

  const auto requested = std::chrono::steady_clock::now();
  if (closing.bySignal) {
    game_->signal(SIGTERM);
  } else {
    x_->requestClose(window());
  }
  const std::optional<int> status = game_->waitForExit(2s);
  const std::chrono::duration<double, std::milli> took =
      std::chrono::steady_clock::now() - requested;

  ASSERT_TRUE(status.has_value()) << "the game still runs 2 s after the close request";
  EXPECT_EQ(*status, 0);
  std::printf("[   INFO   ] %s: close request to process exit took %.1f ms\n", closing.name,
              took.count());
  // A generous bound: a loaded machine may be slow, but a close that waits for something is not.
  EXPECT_LT(took.count(), 500.0);
}

INSTANTIATE_TEST_SUITE_P(Closing, GameCloseTest,
                         ::testing::Values(CloseCase{"AtIntroduction", false, false},
                                           CloseCase{"AtCommandInput", true, false},
                                           CloseCase{"BySigtermAtCommandInput", true, true}),
                         [](const ::testing::TestParamInfo<CloseCase>& closeCase) {
                           return std::string(closeCase.param.name);
                         });

}  // namespace
}  // namespace ravenmoor::e2e
