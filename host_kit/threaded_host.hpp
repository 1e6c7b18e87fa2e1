// The host of every real-time front-end whose outside world lives on a main thread of its own (the
// window, the terminal, the reader's lines): the steady clock and sleeps of SteadyClockHost, the
// hand-over of presented pictures to the main thread (PictureMailbox), and the wake-up of that
// thread, which the front-end supplies (an SDL user event, an eventfd). The front-end adds only
// its event source and its presenter (see host_kit/run_hosted.hpp). Presenting and the word of a
// key wait run on the game thread; taking them on the main thread; the wake-up on any thread.
#pragma once

#include <atomic>
#include <functional>
#include <optional>

#include "console/picture.hpp"
#include "host_kit/picture_mailbox.hpp"
#include "host_kit/steady_clock_host.hpp"

namespace ravenmoor {

// Any thread: makes the main loop's wait return, so that it takes one more step. It only wakes:
// what it announces is read from shared state, so wake-ups that merge change nothing.
using MainThreadWake = std::function<void()>;

class ThreadedHost : public SteadyClockHost {
 public:
  // Whether the main thread wants word of each key wait (the reader says that a key is wanted).
  enum class KeyWaits { unheeded, told };

  explicit ThreadedHost(MainThreadWake wakeMainThread,
                        PictureContent content = PictureContent::pixelsAndCells,
                        KeyWaits keyWaits = KeyWaits::unheeded);

  // Leaves the picture for the main thread and returns: the game does not wait for the screen.
  // The main thread's loop step keeps pictures in the order the game made them.
  void showPicture(const Picture& picture) override;
  // Wakes the main loop, whose next step takes the refresh.
  void refreshWanted() override { wakeMainThread(); }
  void keyWaitBegan() override;
  PictureContent pictureContent() const override { return content_; }

  // Any thread: wakes the main loop for one more step.
  void wakeMainThread() { wakeMainThread_(); }
  // Main thread: the picture the game presented and the screen has not shown yet, if any.
  std::optional<Picture> takePresentedPicture() { return presented_.take(); }
  // Main thread: no picture will be taken any more; a presentation in progress returns at once.
  void stopTakingPictures() { presented_.close(); }
  // Main thread: whether a key wait began since the last call (always false when unheeded).
  bool takeKeyWaitBegan() { return keyWaitBegan_.exchange(false); }

 private:
  const MainThreadWake wakeMainThread_;
  const PictureContent content_;
  const KeyWaits keyWaits_;
  PictureMailbox presented_;
  std::atomic<bool> keyWaitBegan_{false};
};

}  // namespace ravenmoor
