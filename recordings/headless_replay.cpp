/*
 * Runs the game against a recording on a virtual clock given the recorded time of day; the
 * replayer is attached before the run, so that the recorded answers serve from the game's start.
 */
#include "recordings/headless_replay.hpp"

namespace ravenmoor {

HeadlessReplay replayHeadless(const Recording& recording,
                              const std::function<void(Console&)>& gameMain,
                              const VirtualClockHost::PictureShown& onPicture) {
  VirtualClockHost host(recording.header.timeOfDayMs);
  Console console(host);
  host.attach(console, onPicture);
  Replayer replayer(recording);
  console.attachAnswerSeam(&replayer);
  console.run(gameMain);
  host.gameEnded();
  return HeadlessReplay{replayer.outcome(), console.screen().snapshotPage0()};
}

}  // namespace ravenmoor
