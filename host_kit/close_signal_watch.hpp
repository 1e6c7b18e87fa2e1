// The close signals (SIGINT, SIGTERM, SIGHUP) and the time limits that keep an outside world that
// stopped answering (an X server, a terminal that reads nothing) from holding the program. While
// the host starts, a close signal ends the process at once with status 0, and an optional
// start-up limit ends it with status 1 and the host's line. Once the game runs, the first close
// signal asks for the close through the host, on a thread of the watch's own, so a main thread
// stuck in its outside world cannot hold it; the process is gone within kCloseLimit after it even
// when the host cannot finish its close in that time. Every such end writes the end of the game's
// recording first (forcedExit), from a thread that never writes the recording itself.
//
// Process-wide state (the handlers and one timer), owned by one watch at a time on the main
// thread; signals the process was started with ignored stay ignored. A host may block the close
// signals in its own threads (made before any thread, so all inherit it): the watch's thread lets
// them through for itself, so they reach only that thread.
#pragma once

#include <signal.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "host_kit/close_watch.hpp"

namespace ravenmoor {

// The signals that ask the game to close: a close request, and the terminal hanging up.
inline constexpr std::array kCloseSignals = {SIGINT, SIGTERM, SIGHUP};

class CloseSignalWatch : public CloseWatch {
 public:
  struct StartUpLimit {
    std::chrono::milliseconds limit;
    // What standard error gets, whole, when the limit passes before watchTheGame.
    std::string timeoutLine;
  };
  // Async-signal-safe: what the host puts right before a forced exit (the terminal given back
  // without waiting on it).
  using BeforeForcedExit = void (*)();

  // Main thread, before the host starts any thread: takes over the close signals and starts the
  // start-up limit, if any (the expiry is a timer's signal aimed at this thread).
  explicit CloseSignalWatch(std::optional<StartUpLimit> startUpLimit = std::nullopt,
                            BeforeForcedExit beforeForcedExit = nullptr);
  // Stops the watch and whichever limit runs, and gives the signals back to what they did before,
  // on every way out, the failed starts included.
  ~CloseSignalWatch() override;
  CloseSignalWatch(const CloseSignalWatch&) = delete;
  CloseSignalWatch& operator=(const CloseSignalWatch&) = delete;

  // Main thread, once the game runs: the start-up limit stops, and from now on the first close
  // signal (one that waited, blocked, included) runs onClose on the watch's thread and starts the
  // close limit. False, with the reason in whyNot, when the thread or its descriptor cannot be
  // had; signals then end nothing.
  bool watchTheGame(std::function<void()> onClose, std::string& whyNot) override;
  // Main thread, once the game has ended and the host has finished: stops the watch and the close
  // limit. A close signal from now on ends nothing until the watch is gone.
  void stopWatching() override;

 private:
  void watch();

  std::function<void()> onClose_;
  std::thread thread_;
};

}  // namespace ravenmoor
