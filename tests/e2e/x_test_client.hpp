// The test's own X client: finds the game's window by its title, reads its size hints and its
// pixels, types on the server's keyboard through XTEST and sends the window manager's close
// request, as a user and a window manager would. Runs on the test's thread.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>

#include "console/picture.hpp"

namespace ravenmoor::e2e {

struct SizeLimits {
  int minWidth = 0;
  int minHeight = 0;
  int maxWidth = 0;
  int maxHeight = 0;
};

class XTestClient {
 public:
  explicit XTestClient(const std::string& display);
  ~XTestClient();
  XTestClient(const XTestClient&) = delete;
  XTestClient& operator=(const XTestClient&) = delete;

  bool connected() const { return display_ != nullptr; }

  // The top-level window with this title, or 0.
  Window findWindow(const std::string& title);
  // The window's title, empty when it has none or is gone.
  std::string titleOf(Window window);
  // The window's inside size, or nothing when it is gone.
  std::optional<std::pair<int, int>> sizeOf(Window window);
  // The smallest and largest size the window asks the window manager for, if it asks.
  std::optional<SizeLimits> sizeLimitsOf(Window window);
  // The window's pixels as colour numbers, or nothing when the window is gone, not yet shown or
  // shows a colour outside the palette.
  std::optional<Picture> pictureOf(Window window);

  // Gives the window the keyboard, as a window manager does when it is clicked.
  void focus(Window window);
  // Presses and releases the key that gives this key symbol on the server's layout.
  void tap(KeySym symbol);
  // The window manager's close request (the title bar's close button).
  void requestClose(Window window);

 private:
  Display* display_ = nullptr;
};

}  // namespace ravenmoor::e2e
