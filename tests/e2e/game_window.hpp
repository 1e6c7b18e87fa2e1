// The fixture of the real-window tests: its own Xvfb, the test's X client and the real game
// binary, plus the waits a player makes: until the window shows a screen, until the command
// input takes keys, until the process has ended. Runs on the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.hpp"
#include "console/picture.hpp"
#include "x_test_client.hpp"
#include "xvfb_server.hpp"

namespace ravenmoor::e2e {

inline constexpr const char* kWindowTitle = "Untitled";
inline constexpr std::chrono::milliseconds kPatience{5000};
inline constexpr std::string_view kEndPrompt = "Press any key to continue";
inline constexpr std::string_view kHint = "If you are stuck just type HELP.";

// One command of a walk and the location it leads to.
struct Step {
  const char* command;
  int location;
};

// From location 1 to the vampire's lair at 9, the shortest way.
inline constexpr Step kRouteToLair[] = {{"s", 2}, {"e", 3}, {"e", 4}, {"s", 6},
                                        {"w", 7}, {"s", 8}, {"e", 9}};

// The row on which the command prompt stands at a location: right below its description.
int promptRowAt(int location);

// The 30 rows of a picture, numbered, for failure messages.
std::string describe(const std::optional<Picture>& picture);

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // For fixtures that prepare the server first (a keyboard layout) or run the game differently.
  virtual void beforeLaunch() {}
  // The Xvfb screen's size and depth, as its -screen takes it.
  virtual std::string serverScreen() { return "1024x768x24"; }
  // How many times the picture's size the game's window is, as its arguments ask.
  virtual int windowScale() { return 1; }
  virtual std::vector<std::string> gameEnvironment() { return {}; }
  virtual std::vector<std::string> gameArguments() { return {}; }
  // The test's descriptors the game gets as its own (parent's -> child's), such as a pipe for
  // its standard error.
  virtual std::vector<std::pair<int, int>> gameDescriptors() { return {}; }

  // The game's window, looked up again when the last one seen is gone: SDL may replace the
  // first window it makes. 0 when none appears within the patience.
  Window window();

  // Waits until what the window shows satisfies wanted; the last picture seen either way.
  std::optional<Picture> waitForScreen(const std::function<bool(const Picture&)>& wanted,
                                       std::chrono::milliseconds patience = kPatience);
  // Waits until the trimmed row reads text.
  ::testing::AssertionResult showsRow(int row, std::string_view text,
                                      std::chrono::milliseconds patience = kPatience);
  // Waits for the introduction's first narrative line on row 3.
  ::testing::AssertionResult showsIntroduction();
  // Waits until the command input at location takes keys: the location's description, the empty
  // prompt and the countdown, which the input draws only after it has emptied the key queues,
  // so keys typed from now on reach the line.
  ::testing::AssertionResult showsCommandInputAt(int location);
  // Waits until the echo after the prompt at location reads echo exactly.
  ::testing::AssertionResult showsEcho(int location, std::string_view echo);

  // The introduction, ended with a real key, then the command input at location 1.
  ::testing::AssertionResult enterFirstLocation();
  // Types a command and Enter.
  void enterCommand(const std::string& text);
  // Enters each command and waits for the command input at the location it leads to.
  ::testing::AssertionResult walk(std::span<const Step> steps);

  // The game still waits 200 ms on; then one key ends it with status 0.
  ::testing::AssertionResult endsAfterOneKey();

  // Waits for the game's end: its exit status, or nothing while it still runs.
  std::optional<int> exitStatus(std::chrono::milliseconds patience) {
    return game_->waitForExit(patience);
  }

  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<XTestClient> x_;
  std::unique_ptr<ChildProcess> game_;

 private:
  Window window_ = 0;
};

}  // namespace ravenmoor::e2e
