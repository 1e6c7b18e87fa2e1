// The seam between the console core and the machine it runs on: time, sleeping and showing
// pictures. The real program implements it on SDL and the steady clock; tests implement it on a
// virtual clock with scripted keys, so every wait of the console can be replayed exactly.
#pragma once

#include <cstdint>

#include "console/picture.hpp"

namespace ravenmoor {

class Host {
 public:
  virtual ~Host() = default;

  // Milliseconds that a steady counter has run since the program started; any thread. Never goes
  // back and is not moved by changes of the system clock. Fractions of a millisecond are kept.
  virtual double steadyMs() = 0;

  // The local time of day in whole milliseconds since local midnight (0 to 86 399 999). Called
  // once, when the console is made.
  virtual std::int64_t timeOfDayMsAtStart() = 0;

  // Game thread only: sleeps for about durationMs (at least 1) milliseconds, or less when wake()
  // is called meanwhile. A wake() that came while the game was not sleeping ends the next sleep at
  // once, so a key that arrives just before a wait is never missed. Callers re-check and loop.
  virtual void sleepMs(int durationMs) = 0;

  // Any thread: cuts the game thread's current (or next) sleepMs short. Called after a key event,
  // a close request or a finished hand-over of the display.
  virtual void wake() = 0;

  // Game thread only: shows this picture of page 0 in the window now. Used when the game presents
  // a frame itself; the automatic refresh goes through Console::takeRefreshPicture instead.
  virtual void showPicture(const Picture& picture) = 0;

  // What the pictures handed to this host carry; any thread, the same answer every time. A host
  // that shows only characters answers cellsOnly, and its pictures come without pixels.
  virtual PictureContent pictureContent() const { return PictureContent::pixelsAndCells; }
};

}  // namespace ravenmoor
