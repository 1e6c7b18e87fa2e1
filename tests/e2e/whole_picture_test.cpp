// Every picture reaches the window whole: the window is captured back to back while the game
// changes its screens (the introduction's key, moves back and forth, HELP and its two keys), and
// each capture must be a screen that the window went on showing, never the upper rows of one
// screen above the lower rows of another.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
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
constexpr int kDescriptionRow = 20;
// A screen the window goes on showing this long is one the game presented; a capture that mixes
// two screens stands only until the rest of the new one arrives.
constexpr auto kStanding = 150ms;

// The picture without what changes while a screen stands: the countdown's row and the typed line
// (a row beginning with the prompt).
Picture withoutLiveRows(Picture picture) {
  const auto blank = [&](int row) {
    const auto first = picture.pixels.begin() + std::ptrdiff_t(row - 1) * kCellHeightPx *
                                                    kScreenWidthPx;
    std::fill(first, first + kCellHeightPx * kScreenWidthPx, std::uint8_t{0});
  };
  for (int row = 1; row <= kTextRows; ++row) {
    if (trimmedScreenRow(picture, row).starts_with(">")) blank(row);
  }
  blank(kCountdownRow);
  return picture;
}

class WholePictureTest : public GameWindowTest {
 protected:
  struct Seen {
    Picture picture;  // without its live rows
    Clock::time_point first;
  };

  // Captures the window back to back, keeping each capture that differs from the one before,
  // until one satisfies ready (and then for kStanding more); whether one did.
  bool captureUntil(const std::function<bool(const Picture&)>& ready) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      if (const std::optional<Picture> shown = capture(); shown && ready(*shown)) {
        captureFor(kStanding);
        return true;
      }
    }
    return false;
  }

  void captureFor(std::chrono::milliseconds span) {
    const auto end = Clock::now() + span;
    while (Clock::now() < end) capture();
  }

  std::optional<Picture> capture() {
    std::optional<Picture> shown = x_->pictureOf(window());
    if (!shown) return shown;
    Picture still = withoutLiveRows(*shown);
    if (seen_.empty() || seen_.back().picture.pixels != still.pixels) {
      seen_.push_back({std::move(still), Clock::now()});
    }
    ++captures_;
    return shown;
  }

  // Types a command, then captures until the command input at location takes keys.
  bool move(const char* command, int location) {
    enterCommand(command);
    return captureUntil([location](const Picture& picture) {
      return trimmedScreenRow(picture, kDescriptionRow) == kDescriptions[location][0] &&
             trimmedScreenRow(picture, promptRowAt(location)) == ">" &&
             !trimmedScreenRow(picture, kCountdownRow).empty();
    });
  }

  std::vector<Seen> seen_;
  int captures_ = 0;
};

TEST_F(WholePictureTest, EveryCaptureAcrossScreenChangesIsOneWholeScreen) {
  ASSERT_TRUE(captureUntil([](const Picture& picture) {
    return trimmedScreenRow(picture, 3) == kIntroduction[0];
  })) << "no introduction";
  x_->tap(XK_space);
  ASSERT_TRUE(move("", 1)) << "no command input at location 1";
  const Step backAndForth[] = {{"s", 2}, {"n", 1}, {"s", 2}, {"e", 3}, {"w", 2},
                               {"e", 3}, {"w", 2}, {"n", 1}, {"s", 2}, {"n", 1}};
  for (const Step& step : backAndForth) {
    ASSERT_TRUE(move(step.command, step.location)) << "no location " << step.location;
  }
  for (int round = 0; round < 3; ++round) {
    enterCommand("help");
    ASSERT_TRUE(captureUntil([](const Picture& picture) {
      return trimmedScreenRow(picture, 1) == kHelpHeading;
    })) << "no help screen";
    // The first key is taken with the command's own keys; the second closes the screen.
    x_->tap(XK_space);
    captureFor(kStanding);
    x_->tap(XK_space);
    ASSERT_TRUE(move("", 1)) << "the help screen did not give way to location 1";
  }

  // The screens that stood are the ones the game presented; every capture must be one of them.
  std::vector<const Picture*> standing;
  for (std::size_t i = 0; i < seen_.size(); ++i) {
    const Clock::time_point until = i + 1 < seen_.size() ? seen_[i + 1].first : Clock::now();
    if (until - seen_[i].first >= kStanding) standing.push_back(&seen_[i].picture);
  }
  int mixed = 0;
  for (const Seen& seen : seen_) {
    const bool whole = std::any_of(standing.begin(), standing.end(), [&](const Picture* screen) {
      return screen->pixels == seen.picture.pixels;
    });
    if (!whole && ++mixed == 1) {
      ADD_FAILURE() << "a capture is no screen the window showed, but a mix; "
                    << describe(seen.picture);
    }
  }
  EXPECT_EQ(mixed, 0) << "of " << seen_.size() << " different captures (" << captures_
                      << " in all)";
}

}  // namespace
}  // namespace ravenmoor::e2e
