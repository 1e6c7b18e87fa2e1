#include "hosts/window/run_in_window.hpp"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "console/printable_text.hpp"
#include "host_kit/close_signal_watch.hpp"
#include "host_kit/program_name.hpp"
#include "host_kit/run_hosted.hpp"
#include "hosts/window/event_loop.hpp"
#include "hosts/window/platform_events.hpp"
#include "hosts/window/sdl_window.hpp"
#include "hosts/window/window_identity.hpp"
#include "hosts/window/window_system.hpp"

namespace ravenmoor {
namespace {

std::string cannotOpenLine() { return messagePrefix() + "cannot open the game window: "; }
// A display that accepts the connection and never answers would hold the start for ever: a
// blocked connection cannot be cancelled, so the close-signal watch ends the process after this
// long.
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
      gameMain, [](MainThreadWake wake) { return std::make_unique<ThreadedHost>(std::move(wake)); },
      options, replay);
}

int runInWindow(const std::function<void(Console&)>& gameMain, const ThreadedHostFactory& makeHost,
                const WindowOptions& options, ReplayControls* replay) {
  nameApplicationForDesktop();
  // The X library converts the title's text from the locale's encoding: in the "C" locale SDL
  // cannot give a title such as "Untitled — paused" to the window manager at all. Only the
  // character type is taken, so numbers are still written the same everywhere.
  std::setlocale(LC_CTYPE, "");
  // The watch's handlers replace SDL's, which only queue a quit event for a main thread that may
  // be stuck in the window system.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  CloseSignalWatch closeSignals(CloseSignalWatch::StartUpLimit{
      kStartUpLimit, cannotOpenLine() + "the display did not answer within " +
                         std::to_string(kStartUpLimit.count()) + " seconds\n"});
  std::string whyNot;
  if (!startWindowSystem(whyNot)) return cannotOpen(whyNot, options);
  const std::uint32_t wakeType = registerMainThreadWake();
  std::unique_ptr<ThreadedHost> host = makeHost([wakeType] { pushPlatformEvent(wakeType); });
  Console console(replay != nullptr ? replay->pacedHost(*host) : *host);
  console.watchKeys(replay);
  std::unique_ptr<SdlWindow> window = SdlWindow::open(options, whyNot);
  if (!window) return cannotOpen(whyNot, options);
  // The game starts once the window is open, so nothing it does (creating its recording, say)
  // happens for a game that never shows.
  EventLoop loop(console, std::move(window), replay);
  return runHosted(console, *host, loop, gameMain, {replay, &closeSignals});
}

}  // namespace ravenmoor
