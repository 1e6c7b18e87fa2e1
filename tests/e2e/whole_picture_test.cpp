// Every picture reaches the window whole: the window is captured back to back, by several
// clients at once, while the game changes its screens (the introduction's key, moves back and
// forth, HELP and its two keys), and each capture must be a screen that the window went on
// showing, never the upper rows of one screen above the lower rows of another.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adventure/texts.hpp"
#include "game_window.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;
using ravenmoor::testing::trimmedScreenRow;

using Clock = std::chrono::steady_clock;

constexpr int kCountdownRow = 2;
// At scale 3 a screen is 11 MB of pixels, which take the server a while to read: a window that
// takes a picture in several requests shows a mix between them far more often than at scale 1.
constexpr int kScale = 3;
// A screen the window goes on showing this long is one the game presented; a capture that mixes
// two screens stands only until the rest of the new one arrives.
constexpr auto kStanding = 150ms;
// Clients capturing at once: each waits for its own capture, so together they look more often.
constexpr int kWatchers = 3;

// The picture without what changes while a screen stands: the countdown's row and the typed line
// (a row beginning with the prompt).
Picture withoutLiveRows(Picture picture) {
  const auto blank = [&](int row) {
    const auto first =
        picture.pixels.begin() + std::ptrdiff_t(row - 1) * kCellHeightPx * kScreenWidthPx;
    std::fill(first, first + kCellHeightPx * kScreenWidthPx, std::uint8_t{0});
  };
  for (int row = 1; row <= kTextRows; ++row) {
    if (trimmedScreenRow(picture, row).starts_with(">")) blank(row);
  }
  blank(kCountdownRow);
  return picture;
}

// A picture a watcher saw, without its live rows, and how long it stood.
struct Seen {
  Picture picture;
  Clock::time_point first;
  Clock::duration stood{};
};

// One X client of its own that captures the window back to back on a thread of its own until it
// is stopped, keeping each capture that differs from the one before.
class Watcher {
 public:
  Watcher(const std::string& display, Window window) : x_(display), window_(window) {
    thread_ = std::thread([this] {
      while (!stop_.load()) capture();
    });
  }

  // Stops the thread; what it saw, each with how long it stood.
  std::vector<Seen> stop() {
    stop_.store(true);
    thread_.join();
    for (std::size_t i = 0; i < seen_.size(); ++i) {
      const Clock::time_point until = i + 1 < seen_.size() ? seen_[i + 1].first : Clock::now();
      seen_[i].stood = until - seen_[i].first;
    }
    return std::move(seen_);
  }

  int captures() const { return captures_; }

 private:
  void capture() {
    const std::optional<Picture> shown = x_.pictureOf(window_, kScale);
    if (!shown) return;
    ++captures_;
    Picture still = withoutLiveRows(*shown);
    if (seen_.empty() || seen_.back().picture.pixels != still.pixels) {
      seen_.push_back({std::move(still), Clock::now()});
    }
  }

  XTestClient x_;
  const Window window_;
  std::atomic<bool> stop_{false};
  std::vector<Seen> seen_;  // the thread's alone until stop() has joined it
  int captures_ = 0;
  std::thread thread_;
};

class WholePictureTest : public GameWindowTest {
 protected:
  std::string serverScreen() override { return "2048x1536x24"; }
  std::vector<std::string> gameArguments() override { return {"--scale", std::to_string(kScale)}; }
  int windowScale() override { return kScale; }

  // Waits until the window shows what the watchers will take for a screen that stood.
  ::testing::AssertionResult stands(const std::function<bool(const Picture&)>& wanted) {
    const std::optional<Picture> shown = waitForScreen(wanted);
    if (!shown || !wanted(*shown)) return ::testing::AssertionFailure() << describe(shown);
    std::this_thread::sleep_for(2 * kStanding);
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult movesTo(const char* command, int location) {
    enterCommand(command);
    ::testing::AssertionResult arrived = showsCommandInputAt(location);
    std::this_thread::sleep_for(2 * kStanding);
    return arrived;
  }
};

TEST_F(WholePictureTest, EveryCaptureAcrossScreenChangesIsOneWholeScreen) {
  std::vector<std::unique_ptr<Watcher>> watchers;
  for (int i = 0; i < kWatchers; ++i) {
    watchers.push_back(std::make_unique<Watcher>(server_->display(), window()));
  }
  ASSERT_TRUE(stands([](const Picture& picture) {
    return trimmedScreenRow(picture, 3) == kIntroduction[0];
  })) << "no introduction";
  x_->tap(XK_space);
  ASSERT_TRUE(showsCommandInputAt(1));
  std::this_thread::sleep_for(2 * kStanding);
  const Step backAndForth[] = {{"s", 2}, {"n", 1}, {"s", 2}, {"e", 3}, {"w", 2},
                               {"e", 3}, {"w", 2}, {"n", 1}, {"s", 2}, {"n", 1}};
  for (const Step& step : backAndForth) ASSERT_TRUE(movesTo(step.command, step.location));
  for (int round = 0; round < 3; ++round) {
    enterCommand("help");
    ASSERT_TRUE(stands([](const Picture& picture) {
      return trimmedScreenRow(picture, 1) == kHelpHeading;
    })) << "no help screen";
    // The first key is taken with the command's own keys; the second closes the screen.
    x_->tap(XK_space);
    std::this_thread::sleep_for(kStanding);
    ASSERT_TRUE(movesTo("", 1)) << "the help screen did not give way to location 1";
  }

  std::vector<Seen> seen;
  int captures = 0;
  for (const std::unique_ptr<Watcher>& watcher : watchers) {
    std::vector<Seen> its = watcher->stop();
    EXPECT_GT(watcher->captures(), 0) << "a watcher never read the window";
    captures += watcher->captures();
    seen.insert(seen.end(), std::make_move_iterator(its.begin()),
                std::make_move_iterator(its.end()));
  }
  // The screens that stood are the ones the game presented, and the window opens black; every
  // capture must be one of them.
  const Picture black{std::vector<std::uint8_t>(std::size_t{kScreenWidthPx} * kScreenHeightPx, 0)};
  std::vector<const Picture*> screens{&black};
  for (const Seen& one : seen) {
    if (one.stood >= kStanding) screens.push_back(&one.picture);
  }
  int mixed = 0;
  for (const Seen& one : seen) {
    const bool whole = std::any_of(screens.begin(), screens.end(), [&](const Picture* screen) {
      return screen->pixels == one.picture.pixels;
    });
    if (!whole && ++mixed == 1) {
      ADD_FAILURE() << "a capture is no screen the window showed, but a mix; "
                    << describe(one.picture);
    }
  }
  EXPECT_EQ(mixed, 0) << "of " << seen.size() << " different captures (" << captures << " in all)";
}

}  // namespace
}  // namespace ravenmoor::e2e
