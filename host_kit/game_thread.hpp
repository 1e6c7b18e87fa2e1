// The game thread, the same for every host whose main loop runs on a thread of its own: runs the
// game on the console from start to end, records the exit status, then tells the host's main
// loop. The object owns the thread and joins it when destroyed.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "console/console.hpp"

namespace ravenmoor {

class GameThread {
 public:
  // Main thread: starts gameMain on console at once. onEnded runs on the game thread once ended()
  // is true, and should wake the host's main loop. When the system has no thread to give (a
  // process limit), nothing has run: the result is empty and whyNot says why; the host then
  // undoes its start-up and ends with cannotStart(whyNot).
  static std::unique_ptr<GameThread> start(Console& console, std::function<void(Console&)> gameMain,
                                           std::function<void()> onEnded, std::string& whyNot);
  // The one way a host ends when the thread could not start: one line on standard error ("cannot
  // start the game's thread: " and the reason); returns the exit status, 1.
  static int cannotStart(const std::string& whyNot);
  ~GameThread();
  GameThread(const GameThread&) = delete;
  GameThread& operator=(const GameThread&) = delete;

  // Any thread: whether the game has ended (through endProgram or a close request).
  bool ended() const { return ended_.load(); }
  // The exit status the game ended with; meaningful once ended() is true.
  int exitStatus() const { return exitStatus_.load(); }
  // Waits for the game's end; later calls return at once.
  void join();

 private:
  GameThread() = default;

  std::atomic<bool> ended_{false};
  std::atomic<int> exitStatus_{0};
  std::thread thread_;
};

}  // namespace ravenmoor
