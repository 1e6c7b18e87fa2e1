#include "console/sdl/lost_display.hpp"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>

namespace ravenmoor {

namespace {

constexpr char kLostDisplayLine[] = "ravenmoor: lost the connection to the display\n";

std::atomic<bool> displayLost{false};

// Runs on any thread that finds the connection broken; must not return, or the X library exits.
int onDisplayLost(Display*) {
  if (!displayLost.exchange(true)) {
    // Only async-signal-safe calls: another thread may be anywhere, holding any lock.
    const ssize_t written = write(STDERR_FILENO, kLostDisplayLine, sizeof kLostDisplayLine - 1);
    static_cast<void>(written);
    _exit(1);
  }
  // The first thread is ending the process already; this one only waits to be ended with it.
  for (;;) pause();
}

}  // namespace

void endProcessWhenDisplayIsLost() { XSetIOErrorHandler(onDisplayLost); }

}  // namespace ravenmoor
