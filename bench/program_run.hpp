// One run of a windowed program under the benchmark's X server: started with only DISPLAY of the
// window system's variables, its process found, its window ("Untitled") found again whenever SDL
// replaced it, its text rows watched, keys typed into it and the window closed as a window
// manager would, with the times that matter taken on the benchmark's steady clock. Runs on the
// benchmark's thread.
#pragma once

#include <X11/X.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/window_probe.hpp"
#include "child_process.hpp"
#include "x_test_client.hpp"

namespace ravenmoor::bench {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

class ProgramRun {
 public:
  // Starts program (its path first) on display, through launcher (a command that ends by running
  // the rest, such as chrt) when one is given; started() tells whether the program runs.
  ProgramRun(const std::vector<std::string>& program, const std::string& display,
             e2e::XTestClient& x, WindowProbe& probe,
             const std::vector<std::string>& launcher = {});

  bool started() const { return pid_.has_value(); }
  pid_t pid() const { return *pid_; }
  Clock::time_point spawnedAt() const { return spawnedAt_; }

  // Waits until row (from 1) of the window reads as wanted; the time it was first seen, or nothing
  // after the patience ran out.
  std::optional<Clock::time_point> waitForRow(int row, const std::string& wanted);
  // Gives the window the keyboard and taps each key symbol in turn.
  void type(const std::vector<KeySym>& keys);
  // Sends the close request and waits for the process to end: the time from the request to the
  // end, or nothing when it did not end within two seconds. exitStatus() then has its status.
  std::optional<Milliseconds> closeAndTimeExit();
  std::optional<int> exitStatus() const { return exitStatus_; }

 private:
  Window window();

  e2e::XTestClient& x_;
  WindowProbe& probe_;
  Clock::time_point spawnedAt_;
  std::unique_ptr<e2e::ChildProcess> process_;
  std::optional<pid_t> pid_;
  Window window_ = 0;
  std::optional<int> exitStatus_;
};

// Waits (up to a few seconds) until no window titled "Untitled" is left from an earlier run, so
// the next run's window is not confused with it.
void waitUntilNoWindowLeft(e2e::XTestClient& x);

}  // namespace ravenmoor::bench
