/*
 * Drives one child program through an X display: the constructor spawns it and looks up its
 * process, and the other methods poll its text, tap keys and close it. They reach the window
 * through window(), which searches by title again once the remembered window no longer carries it.
 * All times come from one steady clock, so spawn, row and close times can be subtracted from each
 * other.
 */
#include "bench/program_run.hpp"

#include <thread>

#include "bench/process_probe.hpp"

namespace ravenmoor::bench {

namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Untitled";
// Generous: the machines are shared, and a slow start is a figure, not a failure of the run.
constexpr auto kPatience = 15s;
constexpr auto kPollStep = 1ms;

}  // namespace

ProgramRun::ProgramRun(const std::vector<std::string>& program, const std::string& display,
                       e2e::XTestClient& x, WindowProbe& probe,
                       const std::vector<std::string>& launcher)
    : x_(x), probe_(probe) {
  e2e::ChildSetup setup;
  setup.arguments = launcher;
  setup.arguments.insert(setup.arguments.end(), program.begin(), program.end());
  setup.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  setup.setEnvironment = {"DISPLAY=" + display};
  setup.silenceOutput = true;
  spawnedAt_ = Clock::now();
  process_ = std::make_unique<e2e::ChildProcess>(setup);
  // Searches for the program's path, not the launcher's, so the process measured is the program
  // itself. pid() may be called only when this search found one.
  if (process_->started()) pid_ = findChildRunning(program.front(), 5000ms);
}

Window ProgramRun::window() {
  if (window_ == 0 || x_.titleOf(window_) != kTitle) window_ = x_.findWindow(kTitle);
  return window_;
}

std::optional<Clock::time_point> ProgramRun::waitForRow(int row, const std::string& wanted) {
  const Clock::time_point deadline = Clock::now() + kPatience;
  do {
    if (probe_.rowText(window(), row) == wanted) return Clock::now();
    std::this_thread::sleep_for(kPollStep);
  } while (Clock::now() < deadline);
  return std::nullopt;
}

void ProgramRun::type(const std::vector<KeySym>& keys) {
  x_.focus(window());
  for (const KeySym key : keys) x_.tap(key);
}

std::optional<Milliseconds> ProgramRun::closeAndTimeExit() {
  // Looked up before the clock is read, so a search for the window does not count as closing time.
  const Window closing = window();
  const Clock::time_point requested = Clock::now();
  x_.requestClose(closing);
  exitStatus_ = process_->waitForExit(2s);
  if (!exitStatus_) return std::nullopt;
  return Clock::now() - requested;
}

void waitUntilNoWindowLeft(e2e::XTestClient& x) {
  const Clock::time_point deadline = Clock::now() + 5s;
  while (x.findWindow(kTitle) != 0 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
}

}  // namespace ravenmoor::bench
