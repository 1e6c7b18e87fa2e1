// The host in a terminal: the steady clock and sleeps of SteadyClockHost, pictures of cells only,
// and the hand-over of presented pictures to the main thread, which alone talks to the terminal.
// Presenting runs on the game thread; taking a presented picture and the wake-up descriptor on
// the main thread.
#pragma once

#include <optional>

#include "console/picture.hpp"
#include "host_kit/picture_mailbox.hpp"
#include "host_kit/steady_clock_host.hpp"

namespace ravenmoor {

class TerminalHost : public SteadyClockHost {
 public:
  TerminalHost();
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Leaves the picture for the main thread and returns: the game does not wait for the terminal.
  // The main thread's loop step keeps pictures in the order the game made them.
  void showPicture(const Picture& picture) override;
  // The terminal shows characters: no pixels needed.
  PictureContent pictureContent() const override { return PictureContent::cellsOnly; }
  // Wakes the main loop, whose next step takes the refresh.
  void refreshWanted() override { wakeMainThread(); }

  // Whether the wake-up descriptor exists; otherwise the error (errno) that kept it from being
  // made. Nothing else works without it.
  bool ready() const { return wakeDescriptor_ >= 0; }
  int wakeError() const { return wakeError_; }
  // Main thread: a descriptor that is readable once something waits for the main thread (a
  // presented picture, the game's end); drainWakeUps makes it quiet again.
  int wakeDescriptor() const { return wakeDescriptor_; }
  void drainWakeUps();
  // Any thread: makes the wake descriptor readable.
  void wakeMainThread();

  // Main thread: the picture the game presented and that the terminal has not shown yet, if any.
  std::optional<Picture> takePresentedPicture();
  // Main thread: no picture will be taken any more; a presentation in progress returns at once.
  void stopTakingPictures();

 private:
  int wakeDescriptor_ = -1;
  int wakeError_ = 0;
  PictureMailbox presented_;
};

}  // namespace ravenmoor
