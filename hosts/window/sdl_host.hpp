// The host in the window: the steady clock and sleeps of SteadyClockHost, plus the hand-over of
// presented pictures to the main thread. Presenting runs on the game thread; taking a presented
// picture runs on the main thread.
#pragma once

#include <cstdint>
#include <optional>

#include "console/picture.hpp"
#include "host_kit/picture_mailbox.hpp"
#include "host_kit/steady_clock_host.hpp"

namespace ravenmoor {

class SdlHost : public SteadyClockHost {
 public:
  // pictureEventType: the SDL user event that wakes the main thread when a picture waits.
  explicit SdlHost(std::uint32_t pictureEventType);
  // Leaves the picture for the main thread and returns: the game does not wait for the window.
  // The main thread's loop step keeps pictures in the order the game made them.
  void showPicture(const Picture& picture) override;
  // Wakes the event loop, whose next step takes the refresh.
  void refreshWanted() override;
  // Any thread: wakes the event loop for one more step.
  void wakeMainThread();

  // Main thread: the picture the game presented and that the window has not shown yet, if any.
  std::optional<Picture> takePresentedPicture();
  // Main thread: no picture will be taken any more; a presentation in progress returns at once.
  void stopTakingPictures();

 private:
  const std::uint32_t pictureEventType_;
  PictureMailbox presented_;
};

}  // namespace ravenmoor
