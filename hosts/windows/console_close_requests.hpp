// Ctrl+C, Ctrl+Break and the closing of the console the program runs in (its own, or the one of
// the command prompt it was started from) while the game plays in its window: each ends the game
// as the window's close button does, instead of ending the process where it stands. Window's
// thread only.
#pragma once

#include <windows.h>

namespace ravenmoor {

class ConsoleCloseRequests {
 public:
  // From now on the console's requests close window; a program with no console gets none.
  explicit ConsoleCloseRequests(HWND window);
  // The console's requests go back to the system's default: they end the process.
  ~ConsoleCloseRequests();
  ConsoleCloseRequests(const ConsoleCloseRequests&) = delete;
  ConsoleCloseRequests& operator=(const ConsoleCloseRequests&) = delete;
};

}  // namespace ravenmoor
