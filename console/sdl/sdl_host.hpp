// The host on the real machine: the steady clock, the local time of day, sleeps that a key or a
// close request cuts short, and the hand-over of presented pictures to the main thread. Sleeping
// and presenting run on the game thread; taking a presented picture runs on the main thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "console/host.hpp"
#include "console/picture.hpp"

namespace ravenmoor {

class SdlHost : public Host {
 public:
  // pictureEventType: the SDL user event that wakes the main thread when a picture waits.
  explicit SdlHost(std::uint32_t pictureEventType);

  double steadyMs() override;
  std::int64_t timeOfDayMsAtStart() override;
  void sleepMs(int durationMs) override;
  void wake() override;
  // Waits until the main thread has taken the picture, so pictures reach the window in the order
  // the game made them, whether presented or taken by the automatic refresh.
  void showPicture(const Picture& picture) override;

  // Main thread: the picture the game presented and that the window has not shown yet, if any.
  std::optional<Picture> takePresentedPicture();
  // Main thread: no picture will be taken any more; a presentation in progress returns at once.
  void stopTakingPictures();

 private:
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  const std::uint32_t pictureEventType_;

  std::mutex sleepMutex_;
  std::condition_variable wakeUp_;
  bool wakePending_ = false;  // consumed by the next sleep, so an early wake is never lost

  std::mutex mailboxMutex_;
  std::condition_variable pictureTaken_;
  std::optional<Picture> mailbox_;
  bool takingPictures_ = true;
};

}  // namespace ravenmoor
