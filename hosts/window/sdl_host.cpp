/*
 * Passes pictures from the game thread to the main thread through a mailbox; the pushed event
 * carries only its type.
 */
#include "hosts/window/sdl_host.hpp"

#include "hosts/window/platform_events.hpp"

namespace ravenmoor {

SdlHost::SdlHost(std::uint32_t pictureEventType) : pictureEventType_(pictureEventType) {}

void SdlHost::showPicture(const Picture& picture) {
  // The wake is handed over as a callback, so deliver() controls when it is pushed.
  presented_.deliver(picture, [this] { pushPlatformEvent(pictureEventType_); });
}

void SdlHost::refreshWanted() { wakeMainThread(); }

void SdlHost::wakeMainThread() { pushPlatformEvent(pictureEventType_); }

std::optional<Picture> SdlHost::takePresentedPicture() { return presented_.take(); }

void SdlHost::stopTakingPictures() { presented_.close(); }

}  // namespace ravenmoor
