// Something beside the game that sees the keys and close requests the console gets: the replay's
// controls, which steer a replay whose game reads no keys. Called on the thread that delivers the
// key or the request, before the console wakes the game.
#pragma once

#include <cstdint>
#include <optional>

#include "console/key_queues.hpp"

namespace ravenmoor {

class KeyWatcher {
 public:
  virtual ~KeyWatcher() = default;
  virtual void keyPressed(std::int32_t hitCode, const std::optional<TypedKey>& typed) = 0;
  virtual void closeRequested() = 0;
};

}  // namespace ravenmoor
