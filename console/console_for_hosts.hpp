// The face the console shows its hosts, beside the operations it offers the game: the entry
// points for key events and the close request (any thread), and the refresh's pictures (the
// host's main thread). A host, or the kit it is built on, needs nothing more of the console;
// the game never calls these.
#pragma once

#include <optional>

#include "console/key_translation.hpp"
#include "console/picture.hpp"

namespace ravenmoor {

// What the automatic refresh has to do.
enum class RefreshDue {
  nothing,  // automatic display is off, or page 0 is as the host last showed it
  owed,     // page 0 changed and the game may still be drawing it
  // Page 0 changed and the game has since come to a sleep or a wait (the console called
  // Host::refreshWanted): the screen stands as the game means it to be seen.
  asked,
  // Asked, and a key ended one of the game's key waits since the last refresh: the player waits
  // for this screen, so it comes at once, whatever the refresh's slot. Keys bound how often.
  answersKey,
};

class ConsoleForHosts : public KeySink {
 public:
  // Whether a close request has come (the game ends at its next console call).
  virtual bool closeWasRequested() const = 0;
  // The automatic refresh, at most once a refresh period: a picture of page 0 to show, or nothing
  // when automatic display is off or page 0 has not changed since the host last showed it. Also
  // completes the hand-over that a presentation waits for.
  virtual std::optional<Picture> takeRefreshPicture() = 0;
  // Whether takeRefreshPicture has something to do, and whether the game asked for it. Hosts whose
  // loops block until events refresh only then (the console calls Host::refreshWanted before it
  // sleeps).
  virtual RefreshDue refreshDue() const = 0;
};

}  // namespace ravenmoor
