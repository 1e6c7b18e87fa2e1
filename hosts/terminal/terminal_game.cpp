/*
 * Runs the game on one thread and the close-signal watch on another, and winds both down in order.
 * An object comes back from start only when both are running; runUntilEnded then drives the
 * caller's loop on the calling thread, joins the game and drops the watch. What a failed loop
 * threw comes back as text.
 */
#include "hosts/terminal/terminal_game.hpp"

#include <cstdio>
#include <cstring>
#include <exception>

#include "console/printable_text.hpp"
#include "host_kit/program_name.hpp"

namespace ravenmoor {

int cannotUseTerminal(const std::string& reason) {
  // The reason may name the terminal type, which comes from outside.
  std::fprintf(stderr, "%scannot play in this terminal: %s\n", messagePrefix().c_str(),
               printable(reason).c_str());
  return 1;
}

int cannotWakeTerminal(const TerminalHost& host) {
  std::fprintf(stderr, "%scannot make the descriptor that wakes the terminal's screen: %s\n",
               messagePrefix().c_str(), std::strerror(host.wakeError()));
  return 1;
}

std::unique_ptr<TerminalGame> TerminalGame::start(Console& console, TerminalHost& host,
                                                  const std::function<void(Console&)>& gameMain,
                                                  const std::function<void()>& giveTerminalBack,
                                                  int& failureStatus) {
  std::unique_ptr<TerminalGame> started(new TerminalGame(console, host));
  std::string whyNot;
  // The callbacks and the object keep console and host by reference, so both must outlive it.
  started->game_ = GameThread::start(
      console, gameMain, [&host] { host.wakeMainThread(); }, whyNot);
  if (!started->game_) {
    giveTerminalBack();  // first, so the line is seen
    failureStatus = GameThread::cannotStart(whyNot);
    return nullptr;
  }
  started->closeWatch_ = CloseSignalWatch::start(
      [&console, &host] {
        console.closeRequested();
        host.wakeMainThread();
      },
      whyNot);
  if (!started->closeWatch_) {
    // The game already runs, but no main loop does to take its pictures: closing and ending the
    // picture hand-over come before the join, which could otherwise wait on them.
    console.closeRequested();
    host.stopTakingPictures();
    started->game_->join();
    giveTerminalBack();
    failureStatus = cannotUseTerminal(whyNot);
    return nullptr;
  }
  return started;
}

TerminalGame::~TerminalGame() = default;

std::string TerminalGame::runUntilEnded(const std::function<void()>& mainLoop) {
  std::string failure;
  try {
    mainLoop();
  } catch (const std::exception& error) {
    failure = error.what();
    console_.closeRequested();
    host_.stopTakingPictures();
  }
  game_->join();
  // After the join, so a close signal still reaches the console while the game winds down.
  closeWatch_.reset();
  return failure;
}

}  // namespace ravenmoor
