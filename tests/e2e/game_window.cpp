/*
 * Brings up an X server, a client connection and the game in that order, then drives the game by
 * sending keys and polling pictures of its window. Each wait for a screen goes through
 * waitForScreen, which finds the window anew through window() for every picture, and the row and
 * prompt checks are conditions handed to it. Walks and endings build on those checks: keys are
 * sent only once the screen shows that the step before has finished. Checks return an
 * AssertionResult carrying the last screen seen, so the calling test decides whether to stop.
 */
#include "game_window.hpp"

#include <X11/keysym.h>

#include <thread>

#include "adventure/texts.hpp"
#include "game_process.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::e2e {

using namespace std::chrono_literals;
using ravenmoor::testing::screenLines;
using ravenmoor::testing::trimmedScreenRow;

// The countdown stands on row 2; the location's description starts on row 20.
constexpr int kCountdownRow = 2;
constexpr int kDescriptionRow = 20;

// Rows count from 1. A description of three lines fills rows 20 to 22, so its prompt stands on row
// 23.
int promptRowAt(int location) {
  return kDescriptionRow + static_cast<int>(kDescriptions.at(location).size());
}

std::string describe(const std::optional<Picture>& picture) {
  if (!picture) return "the window showed no readable picture";
  std::string text = "the window shows:\n";
  const std::vector<std::string> lines = screenLines(*picture);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Pads the one-digit row numbers so the columns line up: i = 8 gives " 9|", i = 9 gives "10|".
    text += (i < 9 ? " " : "") + std::to_string(i + 1) + "|" + lines[i] + "|\n";
  }
  return text;
}

void GameWindowTest::SetUp() {
  server_ = std::make_unique<XvfbServer>(serverScreen());
  ASSERT_TRUE(server_->ready()) << "Xvfb did not start";
  // The test's connection stays open for the whole test: the server resets its keyboard when its
  // last client leaves.
  x_ = std::make_unique<XTestClient>(server_->display());
  ASSERT_TRUE(x_->connected()) << "cannot connect to " << server_->display();
  ASSERT_NO_FATAL_FAILURE(beforeLaunch());
  // A skip inside beforeLaunch returns only from that hook, so SetUp has to stop here itself or
  // the game would start anyway.
  if (IsSkipped()) return;
  game_ = startGame(server_->display(), gameDescriptors(), gameEnvironment(), {}, gameArguments());
  ASSERT_TRUE(game_->started());
  ASSERT_NE(window(), 0u) << "no window titled " << kWindowTitle << " appeared";
  // A window manager gives a new window the keyboard; Xvfb has none.
  x_->focus(window());
}

// Also runs when SetUp stopped half-way or a test has already dropped its connection; resetting an
// empty pointer does nothing.
void GameWindowTest::TearDown() {
  // The game before the X server it draws on, and the test's own connection before the server.
  game_.reset();
  x_.reset();
  server_.reset();
}

Window GameWindowTest::window() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // The remembered id is trusted only while it still carries the title, so a replaced window leads
  // to a new search.
  while (window_ == 0 || x_->titleOf(window_) != kWindowTitle) {
    window_ = x_->findWindow(kWindowTitle);
    if (window_ != 0) break;
    if (std::chrono::steady_clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(10ms);
  }
  return window_;
}

// The picture returned does not tell success from time-out, so callers test it again. The body
// runs before the clock is checked: a patience of 0 ms still takes one picture. A failed read
// keeps the earlier picture for the failure message.
std::optional<Picture> GameWindowTest::waitForScreen(
    const std::function<bool(const Picture&)>& wanted, std::chrono::milliseconds patience) {
  std::optional<Picture> seen;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  do {
    if (std::optional<Picture> picture = x_->pictureOf(window(), windowScale())) {
      seen = std::move(picture);
      if (wanted(*seen)) return seen;
    }
    std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return seen;
}

::testing::AssertionResult GameWindowTest::showsRow(int row, std::string_view text,
                                                    std::chrono::milliseconds patience) {
  const std::optional<Picture> shown = waitForScreen(
      [&](const Picture& picture) { return trimmedScreenRow(picture, row) == text; }, patience);
  if (shown && trimmedScreenRow(*shown, row) == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "row " << row << " never read \"" << text << "\"; " << describe(shown);
}

::testing::AssertionResult GameWindowTest::showsIntroduction() {
  return showsRow(3, kIntroduction[0]);
}

::testing::AssertionResult GameWindowTest::showsCommandInputAt(int location) {
  const int promptRow = promptRowAt(location);
  const auto ready = [&](const Picture& picture) {
    // The prompt's trailing blank is trimmed away, so an empty command line reads ">" alone.
    return trimmedScreenRow(picture, kDescriptionRow) == kDescriptions[location][0] &&
           trimmedScreenRow(picture, promptRow) == ">" &&
           !trimmedScreenRow(picture, kCountdownRow).empty();
  };
  const std::optional<Picture> shown = waitForScreen(ready);
  if (shown && ready(*shown)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "no command input at location " << location << "; " << describe(shown);
}

::testing::AssertionResult GameWindowTest::showsEcho(int location, std::string_view echo) {
  // The row is read without its trailing blanks, and so is the prompt's own blank.
  std::string row = "> " + std::string(echo);
  // An empty echo turns "> " into ">". The prompt sign is never a blank, so the search always
  // finds a character.
  row.erase(row.find_last_not_of(' ') + 1);
  return showsRow(promptRowAt(location), row);
}

::testing::AssertionResult GameWindowTest::enterFirstLocation() {
  if (::testing::AssertionResult introduction = showsIntroduction(); !introduction) {
    return introduction;
  }
  x_->tap(XK_space);
  return showsCommandInputAt(1);
}

// Does not wait for the command input; the caller makes sure it is ready first.
void GameWindowTest::enterCommand(const std::string& text) {
  x_->typeText(text);
  x_->tap(XK_Return);
}

::testing::AssertionResult GameWindowTest::walk(std::span<const Step> steps) {
  for (const Step& step : steps) {
    enterCommand(step.command);
    if (::testing::AssertionResult arrived = showsCommandInputAt(step.location); !arrived) {
      return arrived << " (after \"" << step.command << "\")";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameWindowTest::endsAfterOneKey() {
  // Tests whether there is a status at all, so an early end with status 0 fails too.
  if (exitStatus(200ms)) return ::testing::AssertionFailure() << "the game ended before the key";
  x_->tap(XK_space);
  const std::optional<int> status = exitStatus(3s);
  if (!status) return ::testing::AssertionFailure() << "the game still runs 3 s after the key";
  if (*status != 0) return ::testing::AssertionFailure() << "exit status " << *status;
  return ::testing::AssertionSuccess();
}

}  // namespace ravenmoor::e2e
