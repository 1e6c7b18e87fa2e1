// The window's scale: the player's request, the desktop's signals in their order, the fit on the
// desktop, and the picture's place in a fullscreen output.
#include "host_kit/window_scale.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravenmoor {
namespace {

// A desktop with room for any scale up to 8 and no signals of its own.
DesktopSignals roomyDesktop() {
  // The room is 5120 x 3840 pixels, so the fit lowers no scale up to 8 and a test sees only which
  // request or signal decided.
  DesktopSignals desktop;
  desktop.usableWidthPx = 640 * 8;
  desktop.usableHeightPx = 480 * 8;
  return desktop;
}

TEST(WindowScaleTest, TheRequestThenGdkScaleThenXftDpiDecide) {
  struct Case {
    const char* name;
    std::optional<int> requested;
    std::optional<std::string> gdkScale;
    std::optional<double> xftDpi;
    int scale;
  };
  // The dpi is divided by 96 and rounded to a whole scale, then held between 1 and 8: 144 / 96 =
  // 1.5 gives 2, 143 / 96 is just under 1.5 and gives 1, 20 / 96 rounds to 0 and is raised to 1. A
  // GDK_SCALE that is not a whole number from 1 up leaves the choice to the dpi.
  const std::vector<Case> cases = {
      {"nothing at all", std::nullopt, std::nullopt, std::nullopt, 1},
      {"96 dpi", std::nullopt, std::nullopt, 96, 1},
      {"192 dpi", std::nullopt, std::nullopt, 192, 2},
      {"144 dpi rounds up", std::nullopt, std::nullopt, 144, 2},
      {"143 dpi rounds down", std::nullopt, std::nullopt, 143, 1},
      {"288 dpi", std::nullopt, std::nullopt, 288, 3},
      {"a tiny dpi is still 1", std::nullopt, std::nullopt, 20, 1},
      {"a huge dpi stops at 8", std::nullopt, std::nullopt, 96 * 20, 8},
      {"GDK_SCALE beats Xft.dpi", std::nullopt, "3", 192, 3},
      {"a malformed GDK_SCALE is passed over", std::nullopt, "2.5", 192, 2},
      {"GDK_SCALE 0 is passed over", std::nullopt, "0", std::nullopt, 1},
      {"the request beats GDK_SCALE", 1, "3", 288, 1},
      {"the request beats Xft.dpi", 4, std::nullopt, 192, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopSignals desktop = roomyDesktop();
    desktop.gdkScale = c.gdkScale;
    desktop.xftDpi = c.xftDpi;
    const ScaleChoice choice = chooseScale(c.requested, desktop);
    EXPECT_EQ(choice.scale, c.scale);
    // An empty text means the desktop's size lowered nothing. Stopping 20 at the upper limit of 8
    // is not reported as a lowering.
    EXPECT_EQ(choice.lowered, "");
  }
}

// Scale 4 (2560 x 1920) would fit this desktop, but 96 dpi asks for 1, and the room only limits a
// scale, it does not choose one.
TEST(WindowScaleTest, ALargeScreenAloneNeverRaisesTheScale) {
  DesktopSignals desktop;
  desktop.usableWidthPx = 3840;
  desktop.usableHeightPx = 2160;
  desktop.xftDpi = 96;
  EXPECT_EQ(chooseScale(std::nullopt, desktop).scale, 1);
}

TEST(WindowScaleTest, AScaleThatDoesNotFitIsLoweredWithOneLine) {
  DesktopSignals desktop;
  desktop.usableWidthPx = 1920;
  desktop.usableHeightPx = 1050;  // 1080 less a panel: 3 x 480 = 1440 does not fit
  // The width has room for 1920 / 640 = 3, the height only for 1050 / 480 = 2, and the smaller one
  // counts.
  const ScaleChoice requested = chooseScale(5, desktop);
  EXPECT_EQ(requested.scale, 2);
  EXPECT_EQ(requested.lowered,
            "scale 5 (3200 x 2400) does not fit the desktop (1920 x 1050), using scale 2");
  // 288 dpi asks for scale 3, so a scale that comes from a signal is lowered and reported just
  // like a requested one.
  desktop.xftDpi = 288;
  const ScaleChoice fromDpi = chooseScale(std::nullopt, desktop);
  EXPECT_EQ(fromDpi.scale, 2);
  EXPECT_NE(fromDpi.lowered, "");
  // Width and height each count: 1280 x 960 is too high for 1300 x 900.
  desktop.usableWidthPx = 1300;
  desktop.usableHeightPx = 900;
  EXPECT_EQ(chooseScale(2, desktop).scale, 1);
}

TEST(WindowScaleTest, ExactFitsAndUnknownOrTinyDesktopsLowerNothingBelowOne) {
  DesktopSignals desktop;
  desktop.usableWidthPx = 1920;
  desktop.usableHeightPx = 1440;
  EXPECT_EQ(chooseScale(3, desktop).scale, 3) << "a window exactly the desktop's size fits";
  // A width and height of 0 mean that the size is not known, so the request is taken as it is.
  desktop.usableWidthPx = 0;
  desktop.usableHeightPx = 0;
  EXPECT_EQ(chooseScale(6, desktop).scale, 6) << "an unknown desktop lowers nothing";
  desktop.usableWidthPx = 600;
  desktop.usableHeightPx = 400;
  // Without a request or a signal the wanted scale is already 1, so there is nothing to report
  // even though 640 x 480 does not fit into 600 x 400.
  const ScaleChoice tiny = chooseScale(std::nullopt, desktop);
  EXPECT_EQ(tiny.scale, 1);
  EXPECT_EQ(tiny.lowered, "") << "scale 1 is the least, never a lowering";
}

TEST(WindowScaleTest, AutoTakesTheLargestScaleThatFits) {
  struct Case {
    int widthPx;
    int heightPx;
    int scale;
  };
  for (const Case c :
       {Case{1024, 768, 1}, Case{1280, 960, 2}, Case{1920, 1080, 2}, Case{2048, 1536, 3},
        Case{3840, 2160, 4}, Case{7680, 4320, 8}, Case{600, 400, 1}}) {
    SCOPED_TRACE(std::to_string(c.widthPx) + " x " + std::to_string(c.heightPx));
    DesktopSignals desktop;
    desktop.usableWidthPx = c.widthPx;
    desktop.usableHeightPx = c.heightPx;
    // By itself this dpi would give scale 1, so the larger results show that auto goes by the room
    // alone. 7680 x 4320 has room for 9 and stops at 8.
    desktop.xftDpi = 96;
    const ScaleChoice choice = chooseScale(kScaleAuto, desktop);
    EXPECT_EQ(choice.scale, c.scale);
    EXPECT_EQ(choice.lowered, "");
  }
}

TEST(WindowScaleTest, ScalesAsThePlayerWritesThem) {
  EXPECT_EQ(scaleFromText("1"), 1);
  EXPECT_EQ(scaleFromText("8"), 8);
  EXPECT_EQ(scaleFromText("auto"), kScaleAuto);
  // The whole text has to match: there is no trimming, no other case of auto, no trailing
  // characters and no number outside 1 to 8.
  for (const char* bad : {"0", "9", "-1", "", "2x", " 2", "Auto", "1.0"}) {
    EXPECT_EQ(scaleFromText(bad), std::nullopt) << '"' << bad << '"';
  }
}

TEST(WindowScaleTest, APictureIsCentredAtTheLargestWholeScaleThatFits) {
  struct Case {
    int outputWidthPx;
    int outputHeightPx;
    Placement placement;
  };
  // Each margin is half of the space left over, rounded down: 1920 x 1080 at scale 2 leaves 640
  // and 120, so the picture starts at 320, 60. A width of 1279 is one pixel short of scale 2, and
  // the 639 left over gives 319. On an output that is too small the margins stay 0 instead of
  // going negative.
  const std::vector<Case> cases = {
      {640, 480, {1, 0, 0, 640, 480}},       {1920, 1080, {2, 320, 60, 1280, 960}},
      {2048, 1536, {3, 64, 48, 1920, 1440}}, {3840, 2160, {4, 640, 120, 2560, 1920}},
      {1280, 1024, {2, 0, 32, 1280, 960}},   {1279, 960, {1, 319, 240, 640, 480}},
      {320, 200, {1, 0, 0, 640, 480}},  // too small: the top-left part shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.outputWidthPx) + " x " + std::to_string(c.outputHeightPx));
    const Placement placement = placeInOutput(c.outputWidthPx, c.outputHeightPx);
    EXPECT_EQ(placement.scale, c.placement.scale);
    EXPECT_EQ(placement.xPx, c.placement.xPx);
    EXPECT_EQ(placement.yPx, c.placement.yPx);
    EXPECT_EQ(placement.widthPx, c.placement.widthPx);
    EXPECT_EQ(placement.heightPx, c.placement.heightPx);
  }
}

}  // namespace
}  // namespace ravenmoor
