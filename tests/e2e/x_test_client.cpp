/*
 * Drives an X server through one Xlib connection, which the constructor opens and the destructor
 * closes. findWindow walks the window tree comparing titles, and the id it returns is what the
 * size, hint, pixel, focus and close calls take. A window that vanishes midway makes the size,
 * hint and pixel reads return nothing, because the constructor's error handler swallows the
 * protocol error and the Xlib call reports failure. Keys go through XTEST to the server's
 * keyboard, so they reach whichever window holds the focus: call focus first. Check connected()
 * before the rest, which use the connection unchecked.
 */
#include "x_test_client.hpp"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <thread>
#include <vector>

#include "console/palette.hpp"

namespace ravenmoor::e2e {

namespace {

// The game's window may vanish while the test looks at it (SDL can replace its first window, and
// the game ends): an error about a window that is gone is expected, never fatal.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// Only an exact match counts: a colour one off in a single channel has no number. Were two palette
// entries equal, the lower number would win.
std::optional<std::uint8_t> colourNumberOf(std::uint8_t red, std::uint8_t green,
                                           std::uint8_t blue) {
  for (std::size_t number = 0; number < kPalette.size(); ++number) {
    if (kPalette[number] == Rgb{red, green, blue}) return static_cast<std::uint8_t>(number);
  }
  return std::nullopt;
}

// The 8 bits of one channel from a pixel value and the visual's mask for that channel.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
  // Without a set bit in the mask the loop below would never end.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  // Scales a channel of any width to 0-255. With mask 0xF800 the shift is 11 and the maximum 31,
  // so a raw value of 16 gives 16 * 255 / 31 = 131; an 8-bit channel comes out unchanged.
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long maximum = mask >> shift;
  return static_cast<std::uint8_t>(value * 255 / maximum);
}

// The server holds each typed key press back this long. A user never presses a key again within
// 2 ms of releasing it, and SDL takes such a pair for an auto-repeat and drops the release, so
// keys sent in one burst would lose releases that a user's keys keep.
constexpr unsigned long kKeyGapMs = 3;

}  // namespace

XTestClient::XTestClient(const std::string& display) {
  // The handler belongs to the whole process, not to one display. Xlib's default handler would end
  // the test at the first error.
  XSetErrorHandler(ignoreError);
  display_ = XOpenDisplay(display.c_str());
}

XTestClient::~XTestClient() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::string XTestClient::titleOf(Window window) {
  // As window managers do: the desktop's own UTF-8 property first, the old Latin-1 one only where
  // that is missing.
  if (std::optional<std::string> name = textProperty(window, "_NET_WM_NAME", "UTF8_STRING")) {
    return *name;
  }
  const std::optional<std::string> latin1 = textProperty(window, "WM_NAME", "STRING");
  if (!latin1) return {};
  std::string title;
  for (const char byte : *latin1) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      title += byte;
    } else {
      // Codes from 0x80 up take two bytes in UTF-8: 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 |
      // 0x29).
      title += static_cast<char>(0xC0 | (code >> 6));
      title += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return title;
}

std::optional<std::string> XTestClient::textProperty(Window window, const char* property,
                                                     const char* encoding) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> text;
  // The length counts 32-bit units, so at most 4096 bytes are read. The call also succeeds when
  // the property is missing or has another type, hence the check of the returned type.
  if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1024, False,
                         XInternAtom(display_, encoding, False), &type, &format, &count, &remaining,
                         &data) == Success &&
      type == XInternAtom(display_, encoding, False) && format == 8 && data != nullptr) {
    text.emplace(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return text;
}

bool XTestClient::windowManagerRunning() {
  const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  // A missing property or one of another type leaves count at 0, so the one item asked for is
  // proof enough and its value is not looked at.
  const int status = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &remaining, &data);
  if (data != nullptr) XFree(data);
  return status == Success && count == 1;
}

bool XTestClient::windowsShowWithin(std::chrono::milliseconds patience) {
  const Window probe =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 16, 16, 0, 0, 0);
  // The deadline is checked only between rounds of 250 ms, so the wait can overrun: a patience of
  // 600 ms starts rounds at about 0, 250 and 500 and may end near 750. Zero patience returns false
  // without a try.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  bool shown = false;
  while (!shown && std::chrono::steady_clock::now() < deadline) {
    // A window manager still starting may drop a map request; each round asks again.
    XUnmapWindow(display_, probe);
    XMapWindow(display_, probe);
    XSync(display_, False);
    const auto roundEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (!shown && std::chrono::steady_clock::now() < roundEnd) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      XWindowAttributes attributes{};
      // IsViewable needs every ancestor mapped too, so a probe inside a frame that is not yet
      // mapped does not count as shown.
      shown = XGetWindowAttributes(display_, probe, &attributes) != 0 &&
              attributes.map_state == IsViewable;
    }
  }
  XDestroyWindow(display_, probe);
  XSync(display_, False);
  return shown;
}

Window XTestClient::findWindow(const std::string& title) {
  return findWindowBelow(DefaultRootWindow(display_), title);
}

Window XTestClient::findWindowBelow(Window parent, const std::string& title) {
  Window root = 0;
  Window parentOfParent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // A window that vanished during the walk ends only its own branch; the caller goes on with the
  // siblings.
  if (XQueryTree(display_, parent, &root, &parentOfParent, &children, &count) == 0) return 0;
  Window found = 0;
  // All children are compared before any is descended into, so a match on this level wins over a
  // deeper one. An empty title would match the first window without a title.
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    if (titleOf(children[i]) == title) found = children[i];
  }
  // A window manager puts each window into a frame of its own.
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    found = findWindowBelow(children[i], title);
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::optional<std::pair<int, int>> XTestClient::sizeOf(Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return std::nullopt;
  return std::pair{attributes.width, attributes.height};
}

std::optional<SizeLimits> XTestClient::sizeLimitsOf(Window window) {
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(display_, window, &hints, &supplied) == 0) return std::nullopt;
  // Both limits must be set: a window that gives only a minimum counts as giving none.
  if ((hints.flags & PMinSize) == 0 || (hints.flags & PMaxSize) == 0) return std::nullopt;
  return SizeLimits{hints.min_width, hints.min_height, hints.max_width, hints.max_height};
}

std::optional<Picture> XTestClient::pictureOf(Window window, int scale) {
  std::optional<ColourImage> image = imageOf(window, scale);
  // The sampled size is compared, and imageOf rounds it down: at scale 2 a window one pixel wider
  // than twice the picture still passes.
  if (!image || image->widthPx != kScreenWidthPx || image->heightPx != kScreenHeightPx) {
    return std::nullopt;
  }
  return Picture{std::move(image->pixels)};
}

std::optional<ColourImage> XTestClient::imageOf(Window window, int step) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return std::nullopt;
  // The server refuses to read pixels from a window that is not viewable.
  if (attributes.map_state != IsViewable) return std::nullopt;
  const int width = attributes.width;
  const int height = attributes.height;
  // Fails as well when the window has gone since the check above or lies partly off the screen.
  XImage* image = XGetImage(display_, window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  const Visual* visual = attributes.visual;
  // step must be at least 1. Rounding down keeps each sample inside the image: width 1025 with
  // step 2 gives 512 columns, the last read at x = 1022.
  ColourImage colours{width / step, height / step, {}};
  colours.pixels.resize(std::size_t(colours.widthPx) * colours.heightPx);
  bool inPalette = true;
  // Runs of one colour are the rule: the last pixel's colour number is looked up once.
  unsigned long lastPixel = 0;
  std::optional<std::uint8_t> lastNumber;
  for (int y = 0; y < colours.heightPx && inPalette; ++y) {
    for (int x = 0; x < colours.widthPx && inPalette; ++x) {
      const unsigned long pixel = XGetPixel(image, x * step, y * step);
      // The test of lastNumber forces a lookup for the first pixel, which may equal lastPixel's
      // starting value of 0.
      if (!lastNumber || pixel != lastPixel) {
        lastPixel = pixel;
        lastNumber =
            colourNumberOf(channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                           channel(pixel, visual->blue_mask));
      }
      if (lastNumber) {
        colours.pixels[std::size_t(y) * colours.widthPx + x] = *lastNumber;
      } else {
        inPalette = false;
      }
    }
  }
  // Both outcomes pass here, so the image is freed even when a foreign colour stopped the loops.
  XDestroyImage(image);
  if (!inPalette) return std::nullopt;
  return colours;
}

void XTestClient::focus(Window window) {
  // The window must be viewable, or the server refuses and the focus stays where it was. If the
  // window later goes away, the focus falls to the window under the pointer.
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
}

// Adds no Shift: a symbol on the shifted level types what its key gives unshifted.
void XTestClient::tap(KeySym symbol) {
  const KeyCode code = XKeysymToKeycode(display_, symbol);
  XTestFakeKeyEvent(display_, code, True, kKeyGapMs);
  // CurrentTime is 0, which as a delay means at once.
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XSync(display_, False);
}

void XTestClient::tapWith(KeySym modifier, KeySym symbol) {
  const KeyCode modifierCode = XKeysymToKeycode(display_, modifier);
  const KeyCode code = XKeysymToKeycode(display_, symbol);
  XTestFakeKeyEvent(display_, modifierCode, True, kKeyGapMs);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  // The key goes up before the modifier, so its whole press happens with the modifier down.
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XTestFakeKeyEvent(display_, modifierCode, False, CurrentTime);
  XSync(display_, False);
}

void XTestClient::typeText(const std::string& text) {
  const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
  for (const char character : text) {
    // Latin-1 key symbols are the characters' own codes.
    const auto symbol = static_cast<KeySym>(static_cast<unsigned char>(character));
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    // A character that the layout has no key for is skipped silently.
    if (code == 0) continue;
    // Compares with the key's unshifted symbol: for 'A' the key gives 'a', so Shift goes around
    // it.
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != symbol;
    if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, kKeyGapMs);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
  }
  // One wait covers the whole text, at least 3 ms for each character typed.
  XSync(display_, False);
}

KeyCode XTestClient::keyCodeOf(KeySym symbol) { return XKeysymToKeycode(display_, symbol); }

void XTestClient::pressKey(KeyCode code, unsigned long delayMs) {
  XTestFakeKeyEvent(display_, code, True, delayMs);
}

void XTestClient::releaseKey(KeyCode code) {
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
}

void XTestClient::sync() { XSync(display_, False); }

void XTestClient::requestClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window, which decides
  // itself whether to close.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

Window XTestClient::openWindow() {
  // The window has no title, and it lasts until the connection closes.
  const Window window =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 16, 16, 0, 0, 0);
  XMapWindow(display_, window);
  // Without a window manager the server maps it at once; focus needs it viewable.
  XSync(display_, False);
  return window;
}

void XTestClient::setKeySymbol(KeyCode code, KeySym symbol) {
  // Changes the mapping on the server, for all its clients, not just for this connection.
  XChangeKeyboardMapping(display_, code, 1, &symbol, 1);
  XSync(display_, False);
}

}  // namespace ravenmoor::e2e
