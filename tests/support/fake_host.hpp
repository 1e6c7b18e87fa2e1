// The tests' host: the kit's virtual clock host (the one headless replays run on), so the hosts'
// own refresh rule on a virtual clock, plus scripted key events through the real key translation,
// a record of every sleep the console asked for and of what the window shows. Time moves only
// when the console sleeps (or the test advances it), so every run is exactly repeatable.
// Everything runs on the test's own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/key_translation.hpp"
#include "host_kit/virtual_clock_host.hpp"

namespace ravenmoor::testing {

class FakeHost : public VirtualClockHost {
 public:
  // timeOfDayMs: the local time of day when the program starts.
  explicit FakeHost(std::int64_t timeOfDayMs = 12 * 3600 * 1000);

  void sleepMs(int durationMs) override;
  void sleepUntilWoken() override;
  void keyWaitBegan() override;

  // The console whose refresh and key events this host drives; set before running.
  void attach(Console& console);

  // Feeds keyboard events through the real key translation at timeMs, one after another.
  void keysAt(double timeMs, const std::vector<KeyboardEvent>& events);
  // Requests close at timeMs.
  void closeAt(double timeMs);

  // What the window shows: the last picture that reached it (refresh or presentation).
  const std::optional<Picture>& window() const { return window_; }
  int picturesShown() const { return picturesShown_; }
  // Every sleep the console asked for, in order, in milliseconds; kUntilWoken for a sleep that
  // waits for a wake-up however long it takes.
  const std::vector<int>& sleeps() const { return sleeps_; }

  static constexpr int kUntilWoken = -1;

  // Each picture as it reaches the window: presented by the game itself, or taken by the
  // automatic refresh.
  using PictureWatch = std::function<void(const Picture& picture, bool presented)>;
  void watchPictures(PictureWatch watch) { pictureWatch_ = std::move(watch); }
  // Each key wait as it begins (the console's third empty poll in a row).
  void watchKeyWaits(std::function<void()> watch) { keyWaitWatch_ = std::move(watch); }

 protected:
  // A game still waiting after two virtual days is stuck: the test fails, and the game is closed
  // rather than left to hang the test run.
  void nothingWakes() override;
  void pictureReachedWindow(const Picture& picture, bool presented) override;

 private:
  std::unique_ptr<KeyTranslator> translator_;
  std::optional<Picture> window_;
  int picturesShown_ = 0;
  std::vector<int> sleeps_;
  PictureWatch pictureWatch_;
  std::function<void()> keyWaitWatch_;
};

// Runs gameMain on console (driven by host) on the calling thread, then the step that the game's
// end brings; returns the exit status.
int runHeadless(FakeHost& host, Console& console,
                const std::function<void(GameConsole&)>& gameMain);

}  // namespace ravenmoor::testing
