#include "hosts/window/lost_display.hpp"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <string_view>

#include "host_kit/forced_exit.hpp"

namespace ravenmoor {

namespace {

constexpr std::string_view kLostDisplayLine = "ravenmoor: lost the connection to the display\n";

std::atomic<bool> displayLost{false};

// Runs on any thread that finds the connection broken; must not return, or the X library exits.
int onDisplayLost(Display*) {
  if (!displayLost.exchange(true)) {
    // Only async-signal-safe calls: another thread may be anywhere, holding any lock. The game
    // is gone with the window, as if closed: its recording ends so, with this status.
    writeWithoutWaiting(STDERR_FILENO, kLostDisplayLine);
    forcedExit(1);
  }
  // The first thread is ending the process already; this one only waits to be ended with it.
  for (;;) pause();
}

}  // namespace

void endProcessWhenDisplayIsLost() { XSetIOErrorHandler(onDisplayLost); }

}  // namespace ravenmoor
