// The window's outside world while the game runs (run by runHosted, host_kit/run_hosted.hpp): it
// waits for the window's messages or the host's wake-up event, with no time-out unless a refresh
// is due (so a game waiting for a key on a still screen costs nothing), hands keys to the one key
// translator and the close button or Ctrl+Break to the console, saves a screenshot on Print
// Screen, and shows what is due with GDI.
// A close that the game has not honoured within the close limit ends the process all the same.
// Window's thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "console/console_for_hosts.hpp"
#include "console/key_translation.hpp"
#include "host_kit/replay_controls.hpp"
#include "host_kit/run_hosted.hpp"
#include "host_kit/threaded_host.hpp"
#include "hosts/windows/game_window.hpp"
#include "hosts/windows/gdi_presenter.hpp"
#include "hosts/windows/key_messages.hpp"

namespace ravenmoor {

// The event that wakes the window's loop from any thread (ThreadedHost's wake-up of the main
// thread); the loop waits on it besides its messages. Auto-reset: the wait it ends clears it, and
// wake-ups that merge change nothing, since what they announce is read from shared state.
class MainThreadWakeEvent {
 public:
  MainThreadWakeEvent() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~MainThreadWakeEvent() { CloseHandle(event_); }
  MainThreadWakeEvent(const MainThreadWakeEvent&) = delete;
  MainThreadWakeEvent& operator=(const MainThreadWakeEvent&) = delete;

  // Any thread.
  void wake() const { SetEvent(event_); }
  HANDLE handle() const { return event_; }

 private:
  const HANDLE event_;
};

class MessageLoop : public HostedWorld {
 public:
  // window: the open window, let go by finish or giveBack; wake: what host's wake-up sets;
  // replay: the controls of a replay, whose title the loop shows, nothing for a game played.
  MessageLoop(ConsoleForHosts& console, ThreadedHost& host, std::unique_ptr<GameWindow> window,
              const MainThreadWakeEvent& wake, ReplayControls* replay = nullptr);
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  void awaitEvents(int waitMs) override;
  void showDue(HostLoopStep& step, double nowMs, std::optional<Picture> presented) override;
  void giveBack() override { window_.reset(); }
  int finish(HostLoopStep& step, int gameStatus, const std::string& failure) override;

 private:
  std::optional<LRESULT> handle(UINT message, WPARAM wParam, LPARAM lParam);
  void handleKey(UINT message, WPARAM wParam, LPARAM lParam);
  void translate(const KeyboardEvent& event);
  void closeRequested();
  // Print Screen saves the shown screen, once a press.
  void noticePrintScreen(bool keyDown, LPARAM lParam);
  void showReplayTitle();

  ConsoleForHosts& console_;
  ThreadedHost& host_;
  std::unique_ptr<GameWindow> window_;
  const MainThreadWakeEvent& wake_;
  GdiPresenter presenter_;
  KeyTranslator keys_;
  TypedTextJoiner text_;
  ReplayControls* replay_;
  std::string shownTitle_ = kWindowsWindowTitleText;
  // When the close was asked for: a game that has not ended by the close limit is ended.
  std::optional<double> closeAskedAtMs_;
  bool printScreenDown_ = false;  // since its key-down, until its key-up
};

}  // namespace ravenmoor
