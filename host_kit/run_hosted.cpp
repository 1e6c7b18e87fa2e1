#include "host_kit/run_hosted.hpp"

#include <cstdio>
#include <exception>
#include <memory>

#include "console/printable_text.hpp"
#include "host_kit/game_thread.hpp"
#include "host_kit/program_name.hpp"

namespace ravenmoor {
namespace {

// Whether the loop goes on: the game runs, or a replay holds its final picture.
bool goesOn(const GameThread& game, ReplayControls* replay) {
  if (!game.ended()) return true;
  if (replay == nullptr) return false;
  replay->gameEnded();
  return replay->holdingEnd();
}

}  // namespace

int runHosted(Console& console, ThreadedHost& host, HostedWorld& world,
              const std::function<void(Console&)>& gameMain, const HostedOptions& options) {
  std::string whyNot;
  const std::unique_ptr<GameThread> game = GameThread::start(
      console, gameMain, [&host] { host.wakeMainThread(); }, whyNot);
  if (!game) {
    world.giveBack();  // first, so the line is seen
    return GameThread::cannotStart(whyNot);
  }
  HostLoopStep step(console);
  const auto closeGame = [&console, &host] {
    console.closeRequested();
    // A presentation that waits for the main thread returns at once.
    host.stopTakingPictures();
  };
  std::string failure;
  // The close signals ask for the close and wake the loop: a replay's held final picture waits
  // on that loop alone.
  const bool watched = options.closeSignals == nullptr || options.closeSignals->watchTheGame(
                                                              [&console, &host] {
                                                                console.closeRequested();
                                                                host.wakeMainThread();
                                                              },
                                                              whyNot);
  if (!watched) {
    failure = whyNot;
    closeGame();
  } else {
    try {
      bool endHeld = false;
      while (goesOn(*game, options.replay)) {
        if (game->ended() && !endHeld) {
          world.endHeld(step);
          endHeld = true;
        }
        world.awaitEvents(step.waitMs(host.steadyMs()));
        world.showDue(step, host.steadyMs(), host.takePresentedPicture());
      }
    } catch (const std::exception& error) {
      failure = error.what();
      closeGame();
    }
  }
  game->join();
  // Under the close limit still: a world that cannot finish in time does not hold the program.
  const int status = world.finish(step, game->exitStatus(), failure);
  if (options.closeSignals != nullptr) options.closeSignals->stopWatching();
  return status;
}

int windowEndStatus(int gameStatus, const std::string& failure) {
  if (failure.empty()) return gameStatus;
  std::fprintf(stderr, "%sthe game window failed: %s\n", messagePrefix().c_str(),
               printable(failure).c_str());
  return 1;
}

}  // namespace ravenmoor
