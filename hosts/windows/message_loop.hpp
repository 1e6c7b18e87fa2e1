// The window's outside world while the game runs (run by runHosted, host_kit/run_hosted.hpp): it
// waits for the window's messages or the host's wake-up event, with no time-out unless a refresh
// is due (so a game waiting for a key on a still screen costs nothing), hands keys to the one key
// translator and the close button or Ctrl+Break to the console, saves a screenshot on Print
// Screen, and shows what is due with GDI.
// A close that the game has not honoured within the close limit ends the process all the same.
// Window's thread only.
#pragma once

#include <windows.h>

#include <atomic>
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

// The message that wakes the window's loop while Windows' own loop runs in its place.
inline constexpr UINT kWakeMessage = WM_APP + 1;

// What wakes the window's loop from any thread (ThreadedHost's wake-up of the main thread): an
// event the loop waits on besides its messages, and while Windows runs a loop of its own (the
// window dragged by its title bar, its menu open), which waits for messages alone, a message to
// the window too. Auto-reset: the wait it ends clears it, and wake-ups that merge change nothing,
// since what they announce is read from shared state.
class MainThreadWakeEvent {
 public:
  MainThreadWakeEvent() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~MainThreadWakeEvent() { CloseHandle(event_); }
  MainThreadWakeEvent(const MainThreadWakeEvent&) = delete;
  MainThreadWakeEvent& operator=(const MainThreadWakeEvent&) = delete;

  // Any thread.
  void wake() {
    SetEvent(event_);
    // One message at a time is enough: the loop reads all that is due when it comes.
    if (const HWND window = modalWindow_.load(); window != nullptr && !posted_.exchange(true)) {
      PostMessageW(window, kWakeMessage, 0, 0);
    }
  }
  HANDLE handle() const { return event_; }

  // Window's thread: while Windows' own loop runs for window, and after it. The message has come
  // once taken.
  void messageWhileModal(HWND window) { modalWindow_.store(window); }
  void noMessages() { modalWindow_.store(nullptr); }
  void wakeMessageTaken() { posted_.store(false); }

 private:
  const HANDLE event_;
  std::atomic<HWND> modalWindow_{nullptr};
  std::atomic<bool> posted_{false};
};

class MessageLoop : public HostedWorld {
 public:
  // window: the open window, let go by finish or giveBack; wake: what host's wake-up sets;
  // replay: the controls of a replay, whose title the loop shows, nothing for a game played.
  MessageLoop(ConsoleForHosts& console, ThreadedHost& host, std::unique_ptr<GameWindow> window,
              MainThreadWakeEvent& wake, ReplayControls* replay = nullptr);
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
  // Windows' own loop (a drag by the title bar, the window's menu) runs in place of awaitEvents:
  // the wake-up comes as a message then, and what is due is shown from here.
  void enterModal();
  void leaveModal();
  void stepWhileModal();

  ConsoleForHosts& console_;
  ThreadedHost& host_;
  std::unique_ptr<GameWindow> window_;
  MainThreadWakeEvent& wake_;
  GdiPresenter presenter_;
  KeyTranslator keys_;
  TypedTextJoiner text_;
  ReplayControls* replay_;
  std::string shownTitle_ = kWindowsWindowTitleText;
  // When the close was asked for: a game that has not ended by the close limit is ended.
  std::optional<double> closeAskedAtMs_;
  bool printScreenDown_ = false;  // since its key-down, until its key-up
  HostLoopStep* step_ = nullptr;  // the session's, known from the first showDue
  bool modal_ = false;            // while Windows' own loop runs
};

}  // namespace ravenmoor
