// Replays a recording without a window, on the virtual clock, as fast as the machine goes.
// Runs the game on the calling thread.
#pragma once

#include <functional>

#include "console/console.hpp"
#include "console/picture.hpp"
#include "host_kit/virtual_clock_host.hpp"
#include "recordings/recording.hpp"
#include "recordings/replayer.hpp"

namespace ravenmoor {

struct HeadlessReplay {
  ReplayOutcome outcome;
  Picture finalPage0;  // page 0 as the game left it
};

// onPicture sees every picture that a window would have shown, at its recorded moment.
HeadlessReplay replayHeadless(const Recording& recording,
                              const std::function<void(Console&)>& gameMain,
                              const VirtualClockHost::PictureShown& onPicture = {});

}  // namespace ravenmoor
