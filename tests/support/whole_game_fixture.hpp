// One whole game as a key script with the screen expected after each step, shared by the
// headless game test, the terminal test and the real-window test: the same keys must give the
// same page 0 text whatever shows it. Read from whole_game_fixture.txt; test thread only.
#pragma once

#include <string>
#include <vector>

namespace ravenmoor::testing {

struct GameStep {
  std::string keys;                 // typed in order; '\n' is Enter
  std::vector<std::string> screen;  // the 30 rows then shown, trailing spaces trimmed, countdown
                                    // masked (see maskCountdown)
};

// The steps, from the introduction (no keys) to the key that ends the program (no screen).
const std::vector<GameStep>& wholeGameSteps();

// The rows with a running countdown (row 2, columns 32 to 42, reading m:ss.mmm) replaced by "#"s,
// as it differs from run to run.
std::vector<std::string> maskCountdown(std::vector<std::string> rows);

// Expected and shown rows side by side where they differ, for assertion messages.
std::string describeDifference(const std::vector<std::string>& expected,
                               const std::vector<std::string>& shown);

}  // namespace ravenmoor::testing
