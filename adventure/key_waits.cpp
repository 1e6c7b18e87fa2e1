// The game's key waits, built on pollKey alone. pollKey blocks briefly while nothing is waiting,
// so these loops do not spin, and each call honours a close request. Game thread.
#include "adventure/key_waits.hpp"

namespace ravenmoor {

void awaitAnyKey(GameConsole& console) {
  while (console.pollKey().empty()) {
  }
}

void flushThenAwaitKey(GameConsole& console) {
  while (!console.pollKey().empty()) {
  }
  awaitAnyKey(console);
}

}  // namespace ravenmoor
