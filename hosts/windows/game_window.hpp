// The game's window on Windows: opens the window titled "Untitled" whose client area is a
// whole-number multiple of 640 x 480 and cannot be resized, switches it to a borderless window
// over its monitor and back (the screen's mode is never changed), and hands its messages to
// whoever handles them. Window's thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host_kit/window_scale.hpp"

namespace ravenmoor {

// The window's own title, and as UTF-8 (the text the replay's title is made from).
inline constexpr const wchar_t* kWindowsWindowTitle = L"Untitled";
inline constexpr const char* kWindowsWindowTitleText = "Untitled";

class GameWindow {
 public:
  // What the window does with a message; nothing leaves it to the system's default.
  using MessageHandler = std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)>;

  // Opens and shows the window, black, at the scale the options and the desktop ask for (one
  // line on standard error when that scale had to be lowered to fit), over its monitor when
  // asked; nothing, with the reason in whyNot, when that fails.
  static std::unique_ptr<GameWindow> open(const WindowOptions& options, std::string& whyNot);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  HWND handle() const { return window_; }
  // From now on, messages go to handler first.
  void handleMessagesWith(MessageHandler handler) { handler_ = std::move(handler); }
  // Between the window at its own size and place and a borderless one over its monitor.
  void toggleFullscreen();
  // The window's scale outside fullscreen.
  int scale() const { return scale_; }
  // WM_DPICHANGED: the window on a monitor of another DPI, or the DPI changed; Windows suggests
  // where the window goes.
  void changeDpi(UINT dpi, const RECT& suggested);
  // The title bar's text, from UTF-8.
  void setTitle(const std::string& title);

 private:
  GameWindow(int scale, std::optional<int> requestedScale)
      : scale_(scale), requestedScale_(requestedScale) {}
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void coverMonitor(bool cover);

  HWND window_ = nullptr;
  int scale_;
  const std::optional<int> requestedScale_;  // the player's, kept through changes of DPI
  bool fullscreen_ = false;
  RECT windowedRect_{};  // where the window stood before it covered its monitor
  MessageHandler handler_;
};

}  // namespace ravenmoor
