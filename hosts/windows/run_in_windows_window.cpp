#include "hosts/windows/run_in_windows_window.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "host_kit/program_name.hpp"
#include "host_kit/run_hosted.hpp"
#include "host_kit/threaded_host.hpp"
#include "hosts/windows/console_close_requests.hpp"
#include "hosts/windows/game_window.hpp"
#include "hosts/windows/message_loop.hpp"

namespace ravenmoor {

namespace {

// The system's timer ticks every 15.6 ms unless a program asks for more: the console's short
// sleeps (a pacing step of a few milliseconds) would then last a whole tick.
class FineTimer {
 public:
  FineTimer() : granted_(timeBeginPeriod(1) == TIMERR_NOERROR) {}
  ~FineTimer() {
    if (granted_) timeEndPeriod(1);
  }
  FineTimer(const FineTimer&) = delete;
  FineTimer& operator=(const FineTimer&) = delete;

 private:
  const bool granted_;
};

int cannotOpen(const std::string& reason, const std::string& otherWayToPlay) {
  const std::string offer = otherWayToPlay.empty() ? "" : " (" + otherWayToPlay + ")";
  std::fprintf(stderr, "%scannot open the game window: %s%s\n", messagePrefix().c_str(),
               reason.c_str(), offer.c_str());
  return 1;
}

}  // namespace

int runInWindowsWindow(const std::function<void(Console&)>& gameMain, const WindowOptions& options,
                       ReplayControls* replay) {
  const FineTimer fineTimer;
  MainThreadWakeEvent wake;
  ThreadedHost host([&wake] { wake.wake(); });
  Console console(replay != nullptr ? replay->pacedHost(host) : host);
  console.watchKeys(replay);
  std::string whyNot;
  std::unique_ptr<GameWindow> window = GameWindow::open(options, whyNot);
  if (!window) return cannotOpen(whyNot, options.otherWayToPlay);
  // The game starts once the window is open, so nothing it does happens for a game that never
  // shows. Every close comes as one of the window's messages, the console's Ctrl+C and its
  // closing too: no close signals to watch.
  const ConsoleCloseRequests consoleCloses(window->handle());
  MessageLoop loop(console, host, std::move(window), wake, replay);
  return runHosted(console, host, loop, gameMain, {.replay = replay});
}

}  // namespace ravenmoor
