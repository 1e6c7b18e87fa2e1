// The controls of a replay shown in the window or the terminal: Space pauses and resumes, Right
// or + doubles the pace, Left or - halves it, and at its end the final picture stays until a key
// or a close request. The replayed console runs on pacedHost, whose clock is the replay's own
// (host_kit/replay_pace.hpp): the recording's answers, not the wall clock, decide what the
// game sees, so a replay stays exact at every pace. Keys come in on the host's main thread
// through the console (KeyWatcher); the title and the hold are read there too.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/host.hpp"
#include "console/key_watcher.hpp"
#include "host_kit/replay_pace.hpp"

namespace ravenmoor {

class ReplayControls : public KeyWatcher {
 public:
  ReplayControls();
  ~ReplayControls() override;
  ReplayControls(const ReplayControls&) = delete;
  ReplayControls& operator=(const ReplayControls&) = delete;

  // The host for the replayed console: wallHost with its clock and sleeps at the replay's pace.
  // Once, before the console is made; wallHost must outlive the controls' use.
  Host& pacedHost(Host& wallHost);

  // A key: a control while the replay runs, the end of the hold once it has ended.
  void keyPressed(std::int32_t hitCode, const std::optional<TypedKey>& typed) override;
  // A close request ends the hold (and a replay closed early holds nothing).
  void closeRequested() override;

  // The host's main loop saw the game end: the final picture is held from now on, unless the
  // replay was closed.
  void gameEnded();
  // Whether the final picture is being held: after gameEnded, until a key or a close request.
  bool holdingEnd() const { return end_.load() == End::held; }

  // The window's title for base: base alone while the replay runs at x1.
  std::string title(std::string_view base) const { return pace_.title(base); }
  // That title once it differs from shown, which then becomes it; nothing while it stands, so
  // that a window's title is set only when the pace changes.
  std::optional<std::string> changedTitle(std::string_view base, std::string& shown) const;
  const ReplayPace& pace() const { return pace_; }

 private:
  class PacedHost;
  enum class End { running, held, released };

  ReplayPace pace_;
  std::unique_ptr<PacedHost> host_;
  std::atomic<End> end_{End::running};
};

}  // namespace ravenmoor
