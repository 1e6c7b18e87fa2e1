/*
 * Runs the console's game on its own thread and reports its end through two atomics and an event.
 */
#include "console/sdl/game_thread.hpp"

#include <utility>

#include "console/sdl/platform_events.hpp"

namespace ravenmoor {

GameThread::GameThread(Console& console, std::function<void(Console&)> gameMain,
                       std::uint32_t endedEventType)
    : thread_([this, &console, gameMain = std::move(gameMain), endedEventType] {
        // Status, then flag, then event: whoever sees ended() true reads the final status.
        exitStatus_.store(console.run(gameMain));
        ended_.store(true);
        pushPlatformEvent(endedEventType);
      }) {}

GameThread::~GameThread() { join(); }

void GameThread::join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace ravenmoor
