#include "hosts/window/lost_display.hpp"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "host_kit/forced_exit.hpp"
#include "host_kit/program_name.hpp"

namespace ravenmoor {

namespace {

// Made before the handler is installed: the handler itself may not allocate.
std::string& lostDisplayLine() {
  static std::string line;
  return line;
}

std::atomic<bool> displayLost{false};

// Runs on any thread that finds the connection broken; must not return, or the X library exits.
int onDisplayLost(Display*) {
  if (!displayLost.exchange(true)) {
    // Only async-signal-safe calls: another thread may be anywhere, holding any lock. The game
    // is gone with the window, as if closed: its recording ends so, with this status.
    writeWithoutWaiting(STDERR_FILENO, lostDisplayLine());
    forcedExit(1);
  }
  // The first thread is ending the process already; this one only waits to be ended with it.
  for (;;) pause();
}

}  // namespace

void endProcessWhenDisplayIsLost() {
  lostDisplayLine() = messagePrefix() + "lost the connection to the display\n";
  XSetIOErrorHandler(onDisplayLost);
}

}  // namespace ravenmoor
