// The test's own X client: finds the game's window by its title, reads its size hints and its
// pixels, types on the server's keyboard through XTEST and sends the window manager's close
// request, as a user and a window manager would. Runs on the test's thread.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/picture.hpp"

namespace ravenmoor::e2e {

struct SizeLimits {
  int minWidth = 0;
  int minHeight = 0;
  int maxWidth = 0;
  int maxHeight = 0;
};

// A window's pixels as colour numbers, row by row, at whatever size the window has.
struct ColourImage {
  int widthPx = 0;
  int heightPx = 0;
  std::vector<std::uint8_t> pixels;
};

class XTestClient {
 public:
  explicit XTestClient(const std::string& display);
  ~XTestClient();
  XTestClient(const XTestClient&) = delete;
  XTestClient& operator=(const XTestClient&) = delete;

  bool connected() const { return display_ != nullptr; }

  // The window with this title, at the top or inside a window manager's frame, or 0.
  Window findWindow(const std::string& title);
  // Whether a window manager has announced itself on the screen.
  bool windowManagerRunning();
  // Maps a small window of the test's own and waits until it shows: a window manager that has
  // announced itself may still be starting, and maps no window until it is done. Whether it
  // showed within patience.
  bool windowsShowWithin(std::chrono::milliseconds patience);
  // The window's title in UTF-8, read as window managers read it; empty when it has none or is
  // gone.
  std::string titleOf(Window window);
  // The window's inside size, or nothing when it is gone.
  std::optional<std::pair<int, int>> sizeOf(Window window);
  // The smallest and largest size the window asks the window manager for, if it asks.
  std::optional<SizeLimits> sizeLimitsOf(Window window);
  // The window's pixels as colour numbers, or nothing when the window is gone, not yet shown or
  // shows a colour outside the palette. A window scale times the picture's size is read every
  // scale-th pixel.
  std::optional<Picture> pictureOf(Window window, int scale = 1);

  // The window's pixels at its present size, or nothing when it is gone, not shown or shows a
  // colour outside the palette; with a step, only every step-th pixel of every step-th row.
  std::optional<ColourImage> imageOf(Window window, int step = 1);

  // Gives the window the keyboard, as a window manager does when it is clicked.
  void focus(Window window);
  // Presses and releases the key that gives this key symbol on the server's layout, a few
  // milliseconds after the last key event.
  void tap(KeySym symbol);
  // Taps the key with a modifier (Shift, Ctrl) held down around it.
  void tapWith(KeySym modifier, KeySym symbol);
  // Types each character as a user would: with Shift where the layout puts it on the shifted
  // level. Characters 32 to 126 only.
  void typeText(const std::string& text);

  // The physical key that gives this key symbol on the server's current layout, or 0.
  KeyCode keyCodeOf(KeySym symbol);
  // One key event on a physical key, queued without waiting; sync() sends the queued events and
  // waits until the server has handled them. The server holds a press back by delayMs. tap()
  // and typeText() space their presses so that SDL takes none of them for an auto-repeat; these
  // leave the spacing to the caller.
  void pressKey(KeyCode code, unsigned long delayMs = 0);
  void releaseKey(KeyCode code);
  void sync();
  // The window manager's close request (the title bar's close button).
  void requestClose(Window window);

  // A small window of the test's own, shown, to take the keyboard away from the game's.
  Window openWindow();
  // Puts symbol on every level of the physical key code, as a keyboard layout with that symbol
  // there would. Programs that start afterwards see the key so.
  void setKeySymbol(KeyCode code, KeySym symbol);

 private:
  Window findWindowBelow(Window parent, const std::string& title);
  // A window's text property of this encoding, as its bytes; nothing when it has none such.
  std::optional<std::string> textProperty(Window window, const char* property,
                                          const char* encoding);

  Display* display_ = nullptr;
};

}  // namespace ravenmoor::e2e
