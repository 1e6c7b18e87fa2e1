#include "hosts/window/run_in_window.hpp"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

#include "host_kit/game_thread.hpp"
#include "host_kit/program_name.hpp"
#include "console/printable_text.hpp"
#include "hosts/window/event_loop.hpp"
#include "hosts/window/exit_watchdog.hpp"
#include "hosts/window/platform_events.hpp"
#include "hosts/window/sdl_window.hpp"
#include "hosts/window/window_identity.hpp"
#include "hosts/window/window_system.hpp"

namespace ravenmoor {
namespace {

std::string cannotOpenLine() { return messagePrefix() + "cannot open the game window: "; }
// A display that accepts the connection and never answers would hold the start for ever: a
// blocked connection cannot be cancelled, so the watchdog ends the process after this long.
constexpr std::chrono::seconds kStartUpLimit{5};

int cannotOpen(const std::string& reason, const WindowOptions& options) {
  // The reason may name the display or the video driver, which come from outside.
  const std::string offer =
      options.otherWayToPlay.empty() ? "" : " (" + options.otherWayToPlay + ")";
  std::fprintf(stderr, "%s%s%s\n", cannotOpenLine().c_str(), printable(reason).c_str(),
               offer.c_str());
  return 1;
}

}  // namespace

int runInWindow(const std::function<void(Console&)>& gameMain, const WindowOptions& options,
                ReplayControls* replay) {
  return runInWindow(
      gameMain,
      [](std::uint32_t pictureEventType) { return std::make_unique<SdlHost>(pictureEventType); },
      options, replay);
}

int runInWindow(const std::function<void(Console&)>& gameMain, const SdlHostFactory& makeHost,
                const WindowOptions& options, ReplayControls* replay) {
  nameApplicationForDesktop();
  // The X library converts the title's text from the locale's encoding: in the "C" locale SDL
  // cannot give a title such as "Untitled — paused" to the window manager at all. Only the
  // character type is taken, so numbers are still written the same everywhere.
  std::setlocale(LC_CTYPE, "");
  ExitWatchdog watchdog(kStartUpLimit, cannotOpenLine() + "the display did not answer within " +
                                           std::to_string(kStartUpLimit.count()) + " seconds\n");
  std::string whyNot;
  if (!startWindowSystem(whyNot)) return cannotOpen(whyNot, options);
  const PlatformEvents events = registerPlatformEvents();
  std::unique_ptr<SdlHost> host = makeHost(events.picturePresented);
  Console console(replay != nullptr ? replay->pacedHost(*host) : *host);
  console.watchKeys(replay);
  std::unique_ptr<SdlWindow> window = SdlWindow::open(options, whyNot);
  if (!window) return cannotOpen(whyNot, options);
  // The game starts once the window is open, so nothing it does (creating its recording, say)
  // happens for a game that never shows.
  const std::unique_ptr<GameThread> game = GameThread::start(
      console, gameMain, [gameEnded = events.gameEnded] { pushPlatformEvent(gameEnded); }, whyNot);
  if (!game) return GameThread::cannotStart(whyNot);
  watchdog.startUpDone();
  EventLoop(console, *host, *window, *game, replay).run();
  game->join();
  window.reset();
  return game->exitStatus();
}

}  // namespace ravenmoor
