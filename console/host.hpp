// The seam between the console core and the machine it runs on: time, sleeping and showing
// pictures. The real program implements it on the steady clock in a window or a terminal; tests
// and headless replays implement it on a virtual clock, so every wait of the console can be
// replayed exactly.
//
// A host's duties (its start-up, events in, pictures out, its end) are written down with the
// session that the real-time hosts share, host_kit/run_hosted.hpp.
#pragma once

#include <cstdint>

#include "console/picture.hpp"

namespace ravenmoor {

// The automatic refresh shows page 0 at most this often: 30 times a second.
inline constexpr double kRefreshPeriodMs = 1000.0 / 30.0;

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

  // Game thread only: sleeps until wake() is called, however long that takes; a wake() that came
  // while the game was not sleeping ends it at once. The console's key waits block here, so an
  // idle game costs nothing.
  virtual void sleepUntilWoken() = 0;

  // Any thread: cuts the game thread's current (or next) sleep short. Called after a key event,
  // a close request or a finished hand-over of the display.
  virtual void wake() = 0;

  // Game thread, just before the console sleeps: the console owes the window a refresh (page 0
  // changed while automatic display is on, or presentScreen waits for a hand-over). A host whose
  // main loop blocks until events wakes that loop, whose next step takes the refresh
  // (Console::takeRefreshPicture) once its slot has come; a host whose loop runs on the game's
  // thread (the web page, the virtual clock) may do nothing, since its sleeps run the step.
  virtual void refreshWanted() = 0;

  // Game thread: the game has begun to wait for a key (the console's third empty poll in a row,
  // or waitForKey); the screen stands as the latest refresh shows it until a key comes. A host
  // that tells the game in words says here that a key is wanted; others do nothing.
  virtual void keyWaitBegan() {}

  // Game thread only: shows this picture of page 0 in the window, or hands it to the thread that
  // shows it without waiting there. Used when the game presents a frame itself; the automatic
  // refresh goes through Console::takeRefreshPicture instead.
  virtual void showPicture(const Picture& picture) = 0;

  // What the pictures handed to this host carry; any thread, the same answer every time. A host
  // that shows only characters answers cellsOnly, and its pictures come without pixels.
  virtual PictureContent pictureContent() const { return PictureContent::pixelsAndCells; }
};

}  // namespace ravenmoor
