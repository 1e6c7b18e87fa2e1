/*
 * Passes pictures through a mailbox and key waits through an atomic flag from the game thread to
 * the main thread.
 */
#include "host_kit/threaded_host.hpp"

#include <utility>

namespace ravenmoor {

ThreadedHost::ThreadedHost(MainThreadWake wakeMainThread, PictureContent content, KeyWaits keyWaits)
    : wakeMainThread_(std::move(wakeMainThread)), content_(content), keyWaits_(keyWaits) {}

void ThreadedHost::showPicture(const Picture& picture) {
  presented_.deliver(picture, wakeMainThread_);
}

void ThreadedHost::keyWaitBegan() {
  if (keyWaits_ == KeyWaits::unheeded) return;
  // Set before the wake-up, so the step it causes finds it.
  keyWaitBegan_.store(true);
  wakeMainThread();
}

}  // namespace ravenmoor
