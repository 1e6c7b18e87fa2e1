// A host's outside world for runHosted, scripted by the test: its wait is a condition variable
// that the threaded host's wake-up raises (as a window's event or a terminal's descriptor would),
// its presenter keeps the first row of every picture shown and counts the key waits the host
// tells, and a script acts on each pass (a key, a close, a signal, a fault). Everything but the
// wake-up runs on the test's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host_kit/run_hosted.hpp"
#include "host_kit/threaded_host.hpp"
#include "tests/support/main_loop_wake.hpp"

namespace ravenmoor::testing {

// The first row of a picture, without its trailing blanks.
inline std::string firstRow(const Picture& picture) {
  std::string row;
  for (int column = 0; column < kTextColumns; ++column) {
    row += static_cast<char>(picture.cells[std::size_t(column)].character);
  }
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

class ScriptedWorld : public HostedWorld {
 public:
  // onPass runs before each wait; when it returns true it acted, and the pass does not wait.
  using Pass = std::function<bool(ScriptedWorld&)>;

  // host: the session's host, whose word of key waits the world takes.
  ScriptedWorld(ThreadedHost& host, MainLoopWake& wake, Pass onPass)
      : host_(host), wake_(wake), onPass_(std::move(onPass)) {}

  void awaitEvents(int waitMs) override {
    if (onPass_ && onPass_(*this)) return;
    wake_.await(waitMs);
  }
  void showDue(HostLoopStep& step, double nowMs, std::optional<Picture> presented) override {
    step.run(nowMs, std::move(presented), [this](const Picture& picture) {
      const std::string row = firstRow(picture);
      if (rowsShown.empty() || rowsShown.back() != row) rowsShown.push_back(row);
    });
    // A key pressed before the wait began would not end it.
    if (host_.takeKeyWaitBegan()) ++keyWaits;
  }
  void endHeld(HostLoopStep&) override { ++endsHeld; }
  void giveBack() override { ++givenBack; }
  int finish(HostLoopStep&, int gameStatus, const std::string& failure) override {
    ++finished;
    finishedWith = gameStatus;
    finishedFailure = failure;
    return failure.empty() ? gameStatus : kFailureStatus;
  }

  static constexpr int kFailureStatus = 70;

  std::vector<std::string> rowsShown;
  int keyWaits = 0;
  int endsHeld = 0;
  int givenBack = 0;
  int finished = 0;
  int finishedWith = -1;
  std::string finishedFailure;

 private:
  ThreadedHost& host_;
  MainLoopWake& wake_;
  Pass onPass_;
};

}  // namespace ravenmoor::testing
