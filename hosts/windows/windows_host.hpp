// The host on Windows: the steady clock from the performance counter, the local time of day from
// the system, sleeps that a key or a close request cuts short, and the hand-over of presented
// pictures to the window's thread, which an event wakes. steadyMs, wake and the hand-over may be
// called from any thread; the sleeps from the game thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "console/host.hpp"
#include "console/picture.hpp"
#include "host_kit/picture_mailbox.hpp"

namespace ravenmoor {

class WindowsHost : public Host {
 public:
  WindowsHost();
  ~WindowsHost() override;
  WindowsHost(const WindowsHost&) = delete;
  WindowsHost& operator=(const WindowsHost&) = delete;

  double steadyMs() override;
  std::int64_t timeOfDayMsAtStart() override { return timeOfDayMsAtStart_; }
  void sleepMs(int durationMs) override;
  void sleepUntilWoken() override;
  void wake() override;
  // Wakes the window's loop, whose next step takes the refresh.
  void refreshWanted() override;
  // Leaves the picture for the window's thread and returns.
  void showPicture(const Picture& picture) override;

  // Any thread: wakes the window's loop for one more step.
  void wakeMainThread();
  // What the window's loop waits on besides its messages.
  HANDLE mainThreadWakeEvent() const { return mainWake_; }
  // Window's thread: the picture the game presented and the window has not shown yet, if any.
  std::optional<Picture> takePresentedPicture() { return presented_.take(); }
  // Window's thread: no picture will be taken any more.
  void stopTakingPictures() { presented_.close(); }

 private:
  const std::int64_t countsPerSecond_;
  const std::int64_t startCount_;
  const std::int64_t timeOfDayMsAtStart_;
  // Auto-reset: set by wake, cleared by the sleep it ends, so a wake that came while the game
  // was not asleep ends the next sleep at once.
  const HANDLE gameWake_;
  const HANDLE mainWake_;
  PictureMailbox presented_;
};

// The local time of day now, in whole milliseconds since local midnight.
std::int64_t localTimeOfDayMsNow();

}  // namespace ravenmoor
