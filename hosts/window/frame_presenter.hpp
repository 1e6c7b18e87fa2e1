// Draws pictures into a frame that the window system keeps (an X pixmap of the window's size) and
// changes the window with one copy of that frame per picture. However many requests carry a
// picture's changed rows into the frame, the window changes by one request, so nothing that reads
// the window between two of them (a screen recorder, a compositor, a remote desktop) sees the
// upper rows of a new screen above the lower rows of the old one. Each console pixel becomes a
// block of N x N frame pixels of its palette colour, in the window's own pixel values, and the
// picture is centred with black borders. The arithmetic is here; the requests go through
// FrameRequests, so that they can be counted without a window system. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "host_kit/picture_diff.hpp"
#include "host_kit/window_scale.hpp"
#include "hosts/window/window_presenter.hpp"

namespace ravenmoor {

// The window's pixels as the window system takes them.
struct PixelFormat {
  int bytesPerPixel = 4;                    // 2, 3 or 4, in this machine's byte order
  std::array<std::uint32_t, 16> colours{};  // each palette colour as a pixel value; black is 0
};

// What reaches the window system.
class FrameRequests {
 public:
  virtual ~FrameRequests() = default;
  // A frame of this size replaces the last one; its images have rows of bytesPerLine bytes.
  // False when the window system cannot make it.
  virtual bool makeFrame(int widthPx, int heightPx, int bytesPerLine) = 0;
  // Puts this area of pixels (the whole frame's, row by row) into the frame; the window does not
  // change.
  virtual void drawIntoFrame(const std::uint8_t* pixels, PixelArea area) = 0;
  // Copies these areas of the frame to the window in one request, and sends what is queued on
  // without waiting for an answer.
  virtual void showFrame(std::span<const PixelArea> areas) = 0;
};

class FramePresenter : public WindowPresenter {
 public:
  // The window's size in pixels as it is now.
  using OutputSize = std::function<std::pair<int, int>()>;

  FramePresenter(const PixelFormat& format, std::unique_ptr<FrameRequests> requests,
                 OutputSize outputSize);

  void present(const std::uint8_t* shown, std::span<const RowBand> bands) override;
  // The frame holds what the window showed last, so an exposure costs one copy; after a size
  // change the whole picture is drawn into a new frame first.
  void presentAll(const std::uint8_t* shown) override;

  // Makes the frame anew when the window's size changed (fullscreen on or off); false when no
  // frame can be made for it.
  bool fitToOutput();

 private:
  // Writes pixel rows [first, first + count) of shown into the frame's pixels at the current
  // placement.
  void drawRows(const std::uint8_t* shown, int first, int count);
  // The part of the area that lies inside the frame.
  PixelArea insideFrame(PixelArea area) const;

  const PixelFormat format_;
  std::unique_ptr<FrameRequests> requests_;
  OutputSize outputSize_;
  int widthPx_ = 0;  // of the frame; 0 until one is made
  int heightPx_ = 0;
  int bytesPerLine_ = 0;
  bool frameHoldsPicture_ = false;
  Placement placement_;
  std::vector<std::uint8_t> pixels_;     // the frame's pixels as the program writes them
  std::vector<std::uint8_t> scaledRow_;  // one picture row, scaled
  std::vector<PixelArea> areas_;         // reused by present(), which runs 30 times a second
};

}  // namespace ravenmoor
