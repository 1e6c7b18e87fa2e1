#include "console/sdl/sdl_host.hpp"

#include <ctime>

#include "console/sdl/platform_events.hpp"

namespace ravenmoor {

SdlHost::SdlHost(std::uint32_t pictureEventType) : pictureEventType_(pictureEventType) {}

double SdlHost::steadyMs() {
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start_;
  return elapsed.count();
}

std::int64_t SdlHost::timeOfDayMsAtStart() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto msInSecond =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // A leap second (tm_sec 60) would give a time past the day's end: hold it at the last second.
  const int second = local.tm_sec < 60 ? local.tm_sec : 59;
  return ((std::int64_t{local.tm_hour} * 60 + local.tm_min) * 60 + second) * 1000 + msInSecond;
}

void SdlHost::sleepMs(int durationMs) {
  std::unique_lock lock(sleepMutex_);
  wakeUp_.wait_for(lock, std::chrono::milliseconds(durationMs < 1 ? 1 : durationMs),
                   [this] { return wakePending_; });
  wakePending_ = false;
}

void SdlHost::wake() {
  {
    std::lock_guard lock(sleepMutex_);
    wakePending_ = true;
  }
  wakeUp_.notify_one();
}

void SdlHost::showPicture(const Picture& picture) {
  {
    std::lock_guard lock(mailboxMutex_);
    if (!takingPictures_) return;
    mailbox_ = picture;
  }
  pushPlatformEvent(pictureEventType_);
  std::unique_lock lock(mailboxMutex_);
  pictureTaken_.wait(lock, [this] { return !mailbox_ || !takingPictures_; });
}

std::optional<Picture> SdlHost::takePresentedPicture() {
  std::optional<Picture> picture;
  {
    std::lock_guard lock(mailboxMutex_);
    picture.swap(mailbox_);
  }
  if (picture) pictureTaken_.notify_one();
  return picture;
}

void SdlHost::stopTakingPictures() {
  {
    std::lock_guard lock(mailboxMutex_);
    takingPictures_ = false;
    mailbox_.reset();
  }
  pictureTaken_.notify_one();
}

}  // namespace ravenmoor
