// SIGINT, SIGTERM and SIGHUP while the game runs in a terminal, read on a thread of their own:
// the main thread may be stuck writing to a terminal that stopped reading (a frozen link, a
// suspended terminal), and such a signal must still end the program. The first one asks for the
// close; when the program has not stopped the watch within a quarter of a second after it, the
// watch gives the terminal back without waiting on it and ends the process with status 0, the
// close's own, after the recording's end (forcedExit).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace ravenmoor {

class CloseSignalWatch {
 public:
  // Starts watching; onClose runs on the watch's thread for the first of the signals. The
  // signals must be blocked in every thread already (SignalInbox). Nothing, with the reason in
  // whyNot, when the thread or its descriptors cannot be had.
  static std::unique_ptr<CloseSignalWatch> start(std::function<void()> onClose,
                                                 std::string& whyNot);
  // Stops the watch (its deadline too, if one runs) and joins its thread. Signals that come later
  // wait, blocked, and end nothing.
  ~CloseSignalWatch();
  CloseSignalWatch(const CloseSignalWatch&) = delete;
  CloseSignalWatch& operator=(const CloseSignalWatch&) = delete;

 private:
  CloseSignalWatch(int signalDescriptor, int stopDescriptor, std::function<void()> onClose);
  void watch();

  const int signalDescriptor_;
  const int stopDescriptor_;
  const std::function<void()> onClose_;
  std::thread thread_;  // last, so it starts after the rest exists
};

}  // namespace ravenmoor
