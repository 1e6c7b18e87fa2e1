// The window's event source: waits for the window's messages or the host's wake-up event, with
// no time-out unless a refresh is due (so a game waiting for a key on a still screen costs
// nothing), hands keys to the one key translator and the close button or Ctrl+Break to the
// console, and after each wake runs the host loop's step, which shows what is due. It ends when
// the game has ended. Window's thread only.
#pragma once

#include <windows.h>

#include <optional>

#include "console/console_for_hosts.hpp"
#include "console/key_translation.hpp"
#include "host_kit/game_thread.hpp"
#include "hosts/windows/game_window.hpp"
#include "hosts/windows/gdi_presenter.hpp"
#include "hosts/windows/key_messages.hpp"
#include "hosts/windows/windows_host.hpp"

namespace ravenmoor {

class MessageLoop {
 public:
  MessageLoop(ConsoleForHosts& console, WindowsHost& host, GameWindow& window,
              GdiPresenter& presenter, const GameThread& game);
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;
  ~MessageLoop();

  void run();

 private:
  std::optional<LRESULT> handle(UINT message, WPARAM wParam, LPARAM lParam);
  void handleKey(UINT message, WPARAM wParam, LPARAM lParam);
  void translate(const KeyboardEvent& event);
  void closeRequested();

  ConsoleForHosts& console_;
  WindowsHost& host_;
  GameWindow& window_;
  GdiPresenter& presenter_;
  const GameThread& game_;
  KeyTranslator keys_;
  TypedTextJoiner text_;
  // When the close was asked for: a game that has not ended by the close limit is ended.
  std::optional<double> closeAskedAtMs_;
};

}  // namespace ravenmoor
