/*
 * Runs the game on a std::thread that reports its end through two atomics and a callback.
 */
#include "host_kit/game_thread.hpp"

#include <cstdio>
#include <system_error>
#include <utility>

#include "host_kit/program_name.hpp"

namespace ravenmoor {

std::unique_ptr<GameThread> GameThread::start(Console& console,
                                              std::function<void(Console&)> gameMain,
                                              std::function<void()> onEnded, std::string& whyNot) {
  std::unique_ptr<GameThread> game(new GameThread);
  // The thread keeps this raw pointer, which stays good when the unique_ptr moves to the caller;
  // the destructor joins before the members go.
  GameThread* self = game.get();
  try {
    game->thread_ =
        std::thread([self, &console, gameMain = std::move(gameMain), onEnded = std::move(onEnded)] {
          // Stored before ended_, so whoever sees ended() true also reads the final status.
          self->exitStatus_.store(console.run(gameMain));
          self->ended_.store(true);
          onEnded();
        });
  } catch (const std::system_error& error) {
    whyNot = error.what();
    return nullptr;
  }
  return game;
}

int GameThread::cannotStart(const std::string& whyNot) {
  std::fprintf(stderr, "%scannot start the game's thread: %s\n", messagePrefix().c_str(),
               whyNot.c_str());
  return 1;
}

GameThread::~GameThread() { join(); }

void GameThread::join() {
  // Not joinable after a failed start or an earlier join, so the destructor may repeat this.
  if (thread_.joinable()) thread_.join();
}

}  // namespace ravenmoor
