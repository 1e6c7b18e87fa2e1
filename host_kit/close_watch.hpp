// What a hosted session needs of a watch on closes that come from outside the host's own world
// (on POSIX the close signals, CloseSignalWatch), and the one limit on how long any close may
// take. A host whose closes all come through its own events (the Windows window's messages)
// gives runHosted no watch. Plain C++: nothing here needs the platform's signals.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace ravenmoor {

// How long a close may take before the process ends without the host's main thread: well within
// the half second after which a player reaches for a harder way to stop it.
inline constexpr std::chrono::milliseconds kCloseLimit{250};

class CloseWatch {
 public:
  virtual ~CloseWatch() = default;

  // Main thread, once the game runs: from now on the first close from outside runs onClose (on
  // any thread) and starts the close limit. False, with the reason in whyNot, when the watch
  // cannot be kept; closes from outside then end nothing.
  virtual bool watchTheGame(std::function<void()> onClose, std::string& whyNot) = 0;
  // Main thread, once the game has ended and the host has finished: stops the watch and the close
  // limit.
  virtual void stopWatching() = 0;
};

}  // namespace ravenmoor
