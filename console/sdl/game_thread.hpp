// The game thread: runs the game on the console from start to end, then records the exit status
// and wakes the main thread. The object owns the thread and joins it when destroyed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "console/console.hpp"

namespace ravenmoor {

class GameThread {
 public:
  // Starts the game at once. endedEventType: the SDL user event that announces the end.
  GameThread(Console& console, std::function<void(Console&)> gameMain,
             std::uint32_t endedEventType);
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
  std::atomic<bool> ended_{false};
  std::atomic<int> exitStatus_{0};
  std::thread thread_;  // last, so it starts after the flags exist
};

}  // namespace ravenmoor
