#include "hosts/window/x_pixmap_presenter.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/palette.hpp"
#include "hosts/window/frame_presenter.hpp"

namespace ravenmoor {

namespace {

// A colour component (0 to 255) as the bits of a visual's mask, which may be of any width (5, 6,
// 8 or 10 bits) and place.
std::uint32_t componentIn(unsigned long mask, std::uint8_t value) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long bits = mask >> shift;
  return static_cast<std::uint32_t>(((value * bits + 127) / 255) << shift);
}

// The bits per pixel the server's images of this depth take, or 0 when it names none.
int bitsPerPixelAt(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  }
  if (formats != nullptr) XFree(formats);
  return bits;
}

// The frame is a pixmap; the changed areas go into it with XPutImage (which the X library splits
// when an image is larger than the server's largest request), and the window gets one XCopyArea,
// clipped to the changed areas, per picture.
class XPixmapRequests : public FrameRequests {
 public:
  XPixmapRequests(Display* display, ::Window window, Visual* visual, int depth)
      : display_(display), window_(window), visual_(visual), depth_(depth) {
    // No exposure events for our own copies: SDL reports the window's exposures.
    XGCValues values;
    values.graphics_exposures = False;
    drawGc_ = XCreateGC(display, window, GCGraphicsExposures, &values);
    copyGc_ = XCreateGC(display, window, GCGraphicsExposures, &values);
  }

  ~XPixmapRequests() override {
    dropFrame();
    XFreeGC(display_, drawGc_);
    XFreeGC(display_, copyGc_);
  }

  bool makeFrame(int widthPx, int heightPx, int bytesPerLine) override {
    dropFrame();
    // The X library describes the program's own pixels; it never owns them.
    image_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(widthPx), static_cast<unsigned>(heightPx), 32,
                          bytesPerLine);
    if (image_ == nullptr) return false;
    // The pixels are written in this machine's order; the X library converts if the server's
    // differ.
    image_->byte_order = std::endian::native == std::endian::big ? MSBFirst : LSBFirst;
    pixmap_ = XCreatePixmap(display_, window_, static_cast<unsigned>(widthPx),
                            static_cast<unsigned>(heightPx), static_cast<unsigned>(depth_));
    return true;
  }

  void drawIntoFrame(const std::uint8_t* pixels, PixelArea area) override {
    image_->data = const_cast<char*>(reinterpret_cast<const char*>(pixels));
    XPutImage(display_, pixmap_, drawGc_, image_, area.xPx, area.yPx, area.xPx, area.yPx,
              static_cast<unsigned>(area.widthPx), static_cast<unsigned>(area.heightPx));
    image_->data = nullptr;
  }

  void showFrame(std::span<const PixelArea> areas) override {
    if (areas.empty()) return;
    rectangles_.clear();
    int left = areas.front().xPx;
    int top = areas.front().yPx;
    int right = left;
    int bottom = top;
    for (const PixelArea area : areas) {
      rectangles_.push_back({static_cast<short>(area.xPx), static_cast<short>(area.yPx),
                             static_cast<unsigned short>(area.widthPx),
                             static_cast<unsigned short>(area.heightPx)});
      left = std::min(left, area.xPx);
      top = std::min(top, area.yPx);
      right = std::max(right, area.xPx + area.widthPx);
      bottom = std::max(bottom, area.yPx + area.heightPx);
    }
    // One copy of the areas' bounding box, clipped to the areas themselves: the clip changes
    // only the copy's state, the copy changes the window at once.
    XSetClipRectangles(display_, copyGc_, 0, 0, rectangles_.data(),
                       static_cast<int>(rectangles_.size()), Unsorted);
    XCopyArea(display_, pixmap_, window_, copyGc_, left, top, static_cast<unsigned>(right - left),
              static_cast<unsigned>(bottom - top), left, top);
    // Out to the server at once; nothing waits for its answer.
    XFlush(display_);
  }

 private:
  void dropFrame() {
    if (image_ != nullptr) {
      image_->data = nullptr;  // the pixels are the presenter's, not the X library's to free
      XDestroyImage(image_);
      image_ = nullptr;
    }
    if (pixmap_ != None) {
      XFreePixmap(display_, pixmap_);
      pixmap_ = None;
    }
  }

  Display* display_;
  ::Window window_;
  Visual* visual_;
  int depth_;
  GC drawGc_;
  GC copyGc_;
  XImage* image_ = nullptr;
  Pixmap pixmap_ = None;
  std::vector<XRectangle> rectangles_;  // reused by showFrame(), which runs 30 times a second
};

}  // namespace

std::unique_ptr<WindowPresenter> createXPixmapPresenter(SDL_Window* window, std::string& whyNot) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    whyNot = "not an X11 window";
    return nullptr;
  }
  Display* display = info.info.x11.display;
  const ::Window xWindow = info.info.x11.window;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, xWindow, &attributes) == 0) {
    whyNot = "the X server does not describe the window";
    return nullptr;
  }
  Visual* visual = attributes.visual;
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
    whyNot = "the window's visual has a colour map, not true colours";
    return nullptr;
  }
  const int bitsPerPixel = bitsPerPixelAt(display, attributes.depth);
  if (bitsPerPixel % 8 != 0 || bitsPerPixel < 16 || bitsPerPixel > 32) {
    whyNot = "window pixels of " + std::to_string(bitsPerPixel) + " bits";
    return nullptr;
  }
  PixelFormat format;
  format.bytesPerPixel = bitsPerPixel / 8;
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    format.colours[i] = componentIn(visual->red_mask, kPalette[i].red) |
                        componentIn(visual->green_mask, kPalette[i].green) |
                        componentIn(visual->blue_mask, kPalette[i].blue);
  }
  auto presenter = std::make_unique<FramePresenter>(
      format, std::make_unique<XPixmapRequests>(display, xWindow, visual, attributes.depth),
      [window] {
        std::pair<int, int> size;
        SDL_GetWindowSizeInPixels(window, &size.first, &size.second);
        return size;
      });
  if (!presenter->fitToOutput()) {
    whyNot = "the X server makes no image of the window's size";
    return nullptr;
  }
  return presenter;
}

}  // namespace ravenmoor
