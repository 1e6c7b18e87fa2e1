// The requests a picture takes on its way to the window, counted by a fake window system that
// applies them: however many areas of a picture changed, the window changes by one request, and
// after each picture it shows that picture whole, scaled and centred, at every pixel size.
#include "hosts/window/frame_presenter.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/picture.hpp"
#include "host_kit/picture_diff.hpp"

namespace ravenmoor {
namespace {

// A window system of frames and one window, each a grid of pixel values, that keeps count of
// the requests that change the window.
struct FakeWindowSystem {
  int widthPx = 0;
  int heightPx = 0;
  int bytesPerPixel = 4;
  int bytesPerLine = 0;
  std::vector<std::uint32_t> frame;
  std::vector<std::uint32_t> window;
  int framesMade = 0;
  int drawsIntoFrame = 0;
  int windowRequests = 0;

  std::uint32_t valueAt(const std::uint8_t* pixels, int x, int y) const {
    std::uint32_t value = 0;
    // This machine's byte order, as the frame's pixels are written.
    std::memcpy(&value, pixels + std::size_t(y) * bytesPerLine + std::size_t(x) * bytesPerPixel,
                std::size_t(bytesPerPixel));
    return value;
  }
};

class FakeRequests : public FrameRequests {
 public:
  explicit FakeRequests(FakeWindowSystem& system) : system_(system) {}

  bool makeFrame(int widthPx, int heightPx, int bytesPerLine) override {
    EXPECT_GE(bytesPerLine, widthPx * system_.bytesPerPixel);
    system_.widthPx = widthPx;
    system_.heightPx = heightPx;
    system_.bytesPerLine = bytesPerLine;
    // A new frame holds nothing yet: a value no colour has.
    system_.frame.assign(std::size_t(widthPx) * heightPx, 0xDEAD);
    system_.window.resize(system_.frame.size(), 0xDEAD);
    ++system_.framesMade;
    return true;
  }

  void drawIntoFrame(const std::uint8_t* pixels, PixelArea area) override {
    EXPECT_TRUE(inside(area));
    for (int y = area.yPx; y < area.yPx + area.heightPx; ++y) {
      for (int x = area.xPx; x < area.xPx + area.widthPx; ++x) {
        system_.frame[std::size_t(y) * system_.widthPx + x] = system_.valueAt(pixels, x, y);
      }
    }
    ++system_.drawsIntoFrame;
  }

  void showFrame(std::span<const PixelArea> areas) override {
    for (const PixelArea area : areas) {
      EXPECT_TRUE(inside(area));
      for (int y = area.yPx; y < area.yPx + area.heightPx; ++y) {
        for (int x = area.xPx; x < area.xPx + area.widthPx; ++x) {
          const std::size_t at = std::size_t(y) * system_.widthPx + x;
          system_.window[at] = system_.frame[at];
        }
      }
    }
    ++system_.windowRequests;
  }

 private:
  bool inside(PixelArea area) const {
    return area.xPx >= 0 && area.yPx >= 0 && area.widthPx > 0 && area.heightPx > 0 &&
           area.xPx + area.widthPx <= system_.widthPx &&
           area.yPx + area.heightPx <= system_.heightPx;
  }

  FakeWindowSystem& system_;
};

// Colour numbers as pixel values, so the window's pixels read back as the picture's.
PixelFormat numberedColours(int bytesPerPixel) {
  PixelFormat format;
  format.bytesPerPixel = bytesPerPixel;
  for (std::uint32_t i = 0; i < format.colours.size(); ++i) format.colours[i] = i;
  return format;
}

// What the window must show: the picture at the largest whole scale that fits, centred, with
// black borders.
std::vector<std::uint32_t> expectedWindow(const std::vector<std::uint8_t>& picture, int widthPx,
                                          int heightPx) {
  const Placement place = placeInOutput(widthPx, heightPx);
  std::vector<std::uint32_t> window(std::size_t(widthPx) * heightPx, 0);
  for (int y = 0; y < place.heightPx && place.yPx + y < heightPx; ++y) {
    for (int x = 0; x < place.widthPx && place.xPx + x < widthPx; ++x) {
      window[std::size_t(place.yPx + y) * widthPx + place.xPx + x] =
          picture[std::size_t(y / place.scale) * kScreenWidthPx + x / place.scale];
    }
  }
  return window;
}

// A change to a picture: every pixel of these text rows (1 to 30) and columns (1 to 80) gets
// this colour.
struct CellChange {
  int firstRow;
  int rowCount;
  int firstColumn;
  int columnCount;
  std::uint8_t colour;
};

void apply(std::vector<std::uint8_t>& picture, const CellChange& change) {
  for (int y = (change.firstRow - 1) * kCellHeightPx;
       y < (change.firstRow - 1 + change.rowCount) * kCellHeightPx; ++y) {
    for (int x = (change.firstColumn - 1) * kCellWidthPx;
         x < (change.firstColumn - 1 + change.columnCount) * kCellWidthPx; ++x) {
      // A pattern within the cells, so that scaling and placement show in every pixel.
      picture[std::size_t(y) * kScreenWidthPx + x] =
          static_cast<std::uint8_t>((change.colour + (x + y) % 3) % 16);
    }
  }
}

struct Output {
  int widthPx;
  int heightPx;
  int bytesPerPixel;
};

TEST(FramePresenter, EachPictureChangesTheWindowByOneRequestAndLeavesItWhole) {
  // The countdown and the typed line at once, a typed letter, a new screen, nothing.
  const std::vector<std::pair<std::string, std::vector<CellChange>>> pictures = {
      {"the countdown and the typed line", {{2, 1, 70, 5, 14}, {24, 1, 3, 1, 15}}},
      {"one typed letter", {{24, 1, 4, 1, 7}}},
      {"a new screen, row by row", {{1, 30, 1, 80, 2}, {5, 1, 1, 40, 0}, {9, 3, 10, 60, 5}}},
      {"three areas apart", {{1, 1, 1, 1, 9}, {15, 2, 40, 2, 10}, {30, 1, 80, 1, 11}}},
      {"nothing", {}},
  };
  const Output outputs[] = {
      {640, 480, 4}, {1920, 1080, 4}, {1280, 960, 3}, {700, 500, 2}, {600, 400, 4}};
  for (const Output output : outputs) {
    SCOPED_TRACE(std::to_string(output.widthPx) + " x " + std::to_string(output.heightPx) + ", " +
                 std::to_string(output.bytesPerPixel) + " bytes a pixel");
    FakeWindowSystem system;
    system.bytesPerPixel = output.bytesPerPixel;
    FramePresenter presenter(numberedColours(output.bytesPerPixel),
                             std::make_unique<FakeRequests>(system),
                             [output] { return std::pair(output.widthPx, output.heightPx); });
    std::vector<std::uint8_t> shown(std::size_t{kScreenWidthPx} * kScreenHeightPx, 0);
    std::vector<std::uint8_t> next = shown;
    apply(next, {1, 30, 1, 80, 3});
    std::vector<RowBand> bands;
    takeChangedBands(shown.data(), next.data(), bands);
    presenter.present(shown.data(), bands);
    EXPECT_EQ(system.windowRequests, 1) << "the first picture";
    EXPECT_EQ(system.window, expectedWindow(shown, output.widthPx, output.heightPx));
    for (const auto& [what, changes] : pictures) {
      SCOPED_TRACE(what);
      for (const CellChange& change : changes) apply(next, change);
      takeChangedBands(shown.data(), next.data(), bands);
      const int requestsBefore = system.windowRequests;
      presenter.present(shown.data(), bands);
      EXPECT_EQ(system.windowRequests - requestsBefore, changes.empty() ? 0 : 1);
      EXPECT_EQ(system.window, expectedWindow(shown, output.widthPx, output.heightPx));
    }
    EXPECT_EQ(system.framesMade, 1);
  }
}

TEST(FramePresenter, AnExposureCopiesTheFrameAndANewSizeMakesANewOne) {
  FakeWindowSystem system;
  std::pair<int, int> size{640, 480};
  FramePresenter presenter(numberedColours(4), std::make_unique<FakeRequests>(system),
                           [&size] { return size; });
  std::vector<std::uint8_t> shown(std::size_t{kScreenWidthPx} * kScreenHeightPx, 0);
  std::vector<std::uint8_t> next = shown;
  apply(next, {3, 10, 5, 50, 6});
  std::vector<RowBand> bands;
  takeChangedBands(shown.data(), next.data(), bands);
  presenter.present(shown.data(), bands);

  // The window system lost what the window showed; the frame still holds it.
  std::fill(system.window.begin(), system.window.end(), 0xDEAD);
  const int drawsBefore = system.drawsIntoFrame;
  presenter.presentAll(shown.data());
  EXPECT_EQ(system.drawsIntoFrame, drawsBefore) << "an exposure drew the picture again";
  EXPECT_EQ(system.windowRequests, 2);
  EXPECT_EQ(system.window, expectedWindow(shown, 640, 480));

  // Fullscreen: a frame of the new size, the whole picture in it, one request to the window.
  size = {1920, 1080};
  presenter.presentAll(shown.data());
  EXPECT_EQ(system.framesMade, 2);
  EXPECT_EQ(system.windowRequests, 3);
  EXPECT_EQ(system.window, expectedWindow(shown, 1920, 1080));
}

}  // namespace
}  // namespace ravenmoor
