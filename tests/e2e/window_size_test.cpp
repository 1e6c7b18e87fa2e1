// The window's size and fullscreen on real X servers: the client size at each scale, the
// desktop's Xft.dpi, a large screen at 96 dpi, pixel-exact doubling, Alt+Enter in and out of
// fullscreen under a window manager, a 30-bit and an 8-bit screen, and the command line's exits.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adventure/texts.hpp"
#include "game_process.hpp"
#include "game_window.hpp"
#include "tests/support/screen_text.hpp"
#include "x_test_client.hpp"
#include "xvfb_server.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;
using ravenmoor::testing::trimmedScreenRow;

// Runs the game on Xvfb servers of chosen size and depth and measures its window from outside,
// through an X client. Tests with a screen follow one path: startServer, then X resources or a
// window manager where the case needs them, then startGame, the waiting helpers, and a close or a
// key that ends the run. Nothing signals when the game has drawn, so the helpers poll until
// kPatience has passed and return what they saw last, or nothing. Captures hold palette numbers
// row by row, so pictures at different scales can be compared as plain lists. The last test needs
// only the process, its exit status and its output.
constexpr const char* kOpenbox = "/usr/bin/openbox";
constexpr const char* kXrdb = "/usr/bin/xrdb";
constexpr int kIntroductionRow = 3;

// The console's picture inside a captured window: every scale-th pixel from the picture's
// top-left corner at (xPx, yPx). Nothing when the window is too small for it.
std::optional<Picture> pictureInside(const ColourImage& image, int scale, int xPx, int yPx) {
  // Both far edges must lie inside the capture, or the reads below would run into the next row or
  // past the end. At scale 2 and place (320, 60) in a 1920 x 1080 capture they are 320 + 1280 =
  // 1600 and 60 + 960 = 1020, so the picture fits. The place itself must not be negative.
  if (xPx + kScreenWidthPx * scale > image.widthPx ||
      yPx + kScreenHeightPx * scale > image.heightPx) {
    return std::nullopt;
  }
  Picture picture;
  picture.pixels.resize(std::size_t{kScreenWidthPx} * kScreenHeightPx);
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      // At scale 2 and place (320, 60), console pixel (1, 1) comes from capture pixel (322, 62).
      // The other three pixels of its block are not looked at, so a match here does not prove that
      // the blocks are uniform; the comparison with blownUp does.
      picture.pixels[std::size_t(y) * kScreenWidthPx + x] =
          image.pixels[std::size_t(yPx + y * scale) * image.widthPx + xPx + x * scale];
    }
  }
  return picture;
}

// The picture with every pixel made a scale x scale block, as the window should show it.
ColourImage blownUp(const Picture& picture, int scale) {
  ColourImage image{kScreenWidthPx * scale, kScreenHeightPx * scale, {}};
  image.pixels.resize(std::size_t(image.widthPx) * image.heightPx);
  for (int y = 0; y < image.heightPx; ++y) {
    for (int x = 0; x < image.widthPx; ++x) {
      // The whole-number division maps a block back to its source pixel: at scale 2 the columns 0
      // and 1 both read column 0, and column 1279 reads column 639.
      image.pixels[std::size_t(y) * image.widthPx + x] =
          picture.pixels[std::size_t(y / scale) * kScreenWidthPx + x / scale];
    }
  }
  return image;
}

// Whether the capture shows the picture whole, at the largest whole scale that fits the window
// and centred in it, with black borders.
bool showsWholeAndCentred(const ColourImage& image, const Picture& wanted) {
  const int scale =
      std::max(1, std::min(image.widthPx / kScreenWidthPx, image.heightPx / kScreenHeightPx));
  const int left = (image.widthPx - kScreenWidthPx * scale) / 2;
  const int top = (image.heightPx - kScreenHeightPx * scale) / 2;
  const std::optional<Picture> picture = pictureInside(image, scale, left, top);
  if (!picture || picture->pixels != wanted.pixels) return false;
  for (int y = 0; y < image.heightPx; ++y) {
    for (int x = 0; x < image.widthPx; ++x) {
      const bool border = x < left || x >= left + kScreenWidthPx * scale || y < top ||
                          y >= top + kScreenHeightPx * scale;
      if (border && image.pixels[std::size_t(y) * image.widthPx + x] != 0) return false;
    }
  }
  return true;
}

// Runs a program to its end (a few seconds at most); its exit status, or -1.
int runToEnd(const std::vector<std::string>& arguments, const std::string& display) {
  ChildSetup setup;
  setup.arguments = arguments;
  setup.setEnvironment = {"DISPLAY=" + display};
  setup.silenceOutput = true;
  ChildProcess process(setup);
  // No exit within the five seconds gives an empty result, which becomes -1, a value no real exit
  // status has.
  return process.waitForExit(5s).value_or(-1);
}

class WindowSizeTest : public ::testing::Test {
 protected:
  void startServer(const std::string& screen) {
    server_ = std::make_unique<XvfbServer>(screen);
    ASSERT_TRUE(server_->ready()) << "Xvfb did not start with screen " << screen;
    // Open for the whole test: the server resets when its last client leaves.
    x_ = std::make_unique<XTestClient>(server_->display());
    ASSERT_TRUE(x_->connected());
  }

  // Loads X resources as a desktop does at log-in.
  void loadResources(const std::string& resources) {
    // The process number in the name keeps test processes that run side by side from overwriting
    // each other's file.
    const std::string path =
        ::testing::TempDir() + "ravenmoor-resources-" + std::to_string(getpid());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before xrdb reads it.
    std::ofstream(path) << resources;
    const int status = runToEnd({kXrdb, "-load", path}, server_->display());
    // Removed before the check, because a failed ASSERT returns at once and would leave the file
    // behind.
    std::remove(path.c_str());
    ASSERT_EQ(status, 0) << "xrdb failed";
  }

  // Waits in two stages: first until the manager has announced itself on the root window, then
  // until a probe window really becomes visible. The first alone is not enough to rely on a new
  // window being shown.
  void startWindowManager() {
    ChildSetup setup;
    setup.arguments = {kOpenbox, "--sm-disable"};
    setup.setEnvironment = {"DISPLAY=" + server_->display()};
    setup.silenceOutput = true;
    windowManager_ = std::make_unique<ChildProcess>(setup);
    ASSERT_TRUE(windowManager_->started());
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!x_->windowManagerRunning()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "openbox did not start";
      std::this_thread::sleep_for(20ms);
    }
    // Its first start on a machine can take seconds (its font cache).
    ASSERT_TRUE(x_->windowsShowWithin(30s)) << "openbox shows no windows";
  }

  void startGame(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {}) {
    // The e2e:: is needed, as this method's own name hides the free function.
    game_ = e2e::startGame(server_->display(), {}, environment, {}, arguments);
    ASSERT_TRUE(game_->started());
  }

  // Ends the game as a window manager's close button does.
  void closeGame() {
    // The exit is checked with EXPECT, so game_ is cleared even after a failure and the next start
    // begins without the old process. A time-out gives an empty result, which does not equal 0 and
    // fails the check too.
    x_->requestClose(window());
    EXPECT_EQ(game_->waitForExit(kPatience), 0);
    game_.reset();
  }

  // Looks the window up by title at each call instead of keeping its number, since the number may
  // change while the game starts. Returns 0 when kPatience passes without a match.
  Window window() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    Window found = 0;
    while ((found = x_->findWindow(kWindowTitle)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    return found;
  }

  // Waits until the window has this inside size; the size last seen either way.
  std::pair<int, int> waitForSize(int widthPx, int heightPx) {
    std::pair<int, int> seen{0, 0};
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    do {
      // A window that is missing or just gone leaves the last known size in place; (0, 0)
      // therefore means that no size was ever read. Since window() has a patience of its own, the
      // whole wait can last longer than kPatience.
      seen = x_->sizeOf(window()).value_or(seen);
      if (seen == std::pair{widthPx, heightPx}) break;
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return seen;
  }

  // Waits until the window shows the introduction's first line with the picture at this scale
  // and place; the window's whole capture then, or nothing.
  std::optional<ColourImage> waitForIntroduction(int scale, int xPx = 0, int yPx = 0) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    do {
      // No capture, a capture too small for the picture and a picture with other text on that row
      // all count as not ready yet and lead to another round.
      if (std::optional<ColourImage> image = x_->imageOf(window())) {
        const std::optional<Picture> picture = pictureInside(*image, scale, xPx, yPx);
        if (picture && trimmedScreenRow(*picture, kIntroductionRow) == kIntroduction[0]) {
          return image;
        }
      }
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
  }

  // Waits until the window shows the picture whole and centred at its present size.
  bool showsWithin(const Picture& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    do {
      const std::optional<ColourImage> image = x_->imageOf(window());
      if (image && showsWholeAndCentred(*image, wanted)) return true;
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  // The order matters: the programs that use the display go first, then the client, and the server
  // last. Xlib ends the whole test process when a connection breaks under it, so x_ must be closed
  // while the server still runs. These resets also clean up after a test that stopped early.
  void TearDown() override {
    game_.reset();
    windowManager_.reset();
    x_.reset();
    server_.reset();
  }

  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<XTestClient> x_;
  std::unique_ptr<ChildProcess> windowManager_;
  std::unique_ptr<ChildProcess> game_;
};

TEST_F(WindowSizeTest, EachScaleGivesItsClientSizeHeldFixed) {
  // Scale 3, the largest in the table, needs 1920 x 1440 and so fits this screen; no case is
  // lowered for lack of room.
  ASSERT_NO_FATAL_FAILURE(startServer("2048x1536x24"));
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int scale;
  };
  const std::vector<Case> cases = {
      {{"--scale", "1"}, {}, 1},
      {{"--scale=2"}, {}, 2},
      {{"--scale", "3"}, {}, 3},
      {{}, {"RAVENMOOR_SCALE=2"}, 2},
      {{"--scale", "1"}, {"RAVENMOOR_SCALE=3"}, 1},  // the option wins
      {{}, {"GDK_SCALE=3"}, 3},
      {{"--scale", "auto"}, {}, 3},  // 4 x 480 is taller than the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments) + " " +
                 ::testing::PrintToString(c.environment));
    ASSERT_NO_FATAL_FAILURE(startGame(c.arguments, c.environment));
    const std::pair size{kScreenWidthPx * c.scale, kScreenHeightPx * c.scale};
    EXPECT_EQ(waitForSize(size.first, size.second), size);
    // Equal smallest and largest sizes are how an X window tells a window manager that it cannot
    // be resized. None runs here, so the test reads the hints themselves.
    const std::optional<SizeLimits> limits = x_->sizeLimitsOf(window());
    ASSERT_TRUE(limits.has_value()) << "no size limits: the window could be resized";
    EXPECT_EQ(std::pair(limits->minWidth, limits->minHeight), size);
    EXPECT_EQ(std::pair(limits->maxWidth, limits->maxHeight), size);
    EXPECT_TRUE(waitForIntroduction(c.scale)) << "no introduction at scale " << c.scale;
    closeGame();
  }
}

TEST_F(WindowSizeTest, TheDesktopsDpiSetsTheDefaultScaleAndAScreensSizeDoesNot) {
  struct Case {
    const char* screen;
    const char* resources;
    int scale;
  };
  // 192 dpi is twice 96 and gives scale 2. The large screen would have room for scale 4, 2560 x
  // 1920, yet must stay at 1, which shows that the size of the screen does not count.
  for (const Case c : {Case{"2048x1536x24", "Xft.dpi:\t192\n", 2},
                       Case{"3840x2160x24", "Xft.dpi:\t96\n", 1}, Case{"3840x2160x24", "", 1}}) {
    SCOPED_TRACE(std::string(c.screen) + " " + c.resources);
    ASSERT_NO_FATAL_FAILURE(startServer(c.screen));
    if (*c.resources != '\0') {
      ASSERT_NO_FATAL_FAILURE(loadResources(c.resources));
    }
    ASSERT_NO_FATAL_FAILURE(startGame({}));
    EXPECT_EQ(waitForSize(kScreenWidthPx * c.scale, kScreenHeightPx * c.scale),
              std::pair(kScreenWidthPx * c.scale, kScreenHeightPx * c.scale));
    closeGame();
    // The client must leave before its server does, and both before the next round's startServer,
    // which would otherwise replace the server under an open connection.
    x_.reset();
    server_.reset();
  }
}

TEST_F(WindowSizeTest, AScaleThatDoesNotFitIsLoweredAndABadOneRefused) {
  ASSERT_NO_FATAL_FAILURE(startServer("1024x768x24"));
  {
    Pipe standardError;
    game_ = e2e::startGame(server_->display(), {{standardError.writeEnd, STDERR_FILENO}}, {}, {},
                           {"--scale", "3"});
    // The test's own copy of the write end has to be closed, or the pipe would not reach its end
    // when the game exits and read would have to wait out its time.
    standardError.closeWriteEnd();
    // Scale 2 would need 1280 x 960, still wider than 1024, so the game has to go down from 3 to
    // 1.
    EXPECT_EQ(waitForSize(kScreenWidthPx, kScreenHeightPx),
              std::pair(kScreenWidthPx, kScreenHeightPx));
    closeGame();
    EXPECT_EQ(standardError.read(2s),
              "ravenmoor: scale 3 (1920 x 1440) does not fit the desktop (1024 x 768), using "
              "scale 1\n");
  }
  // 0 and 9 lie just outside the range 1 to 8, "big" is no number, and "2.0" has a whole value but
  // is not written as a whole number.
  for (const char* bad : {"0", "9", "big", "2.0"}) {
    SCOPED_TRACE(bad);
    Pipe standardError;
    game_ = e2e::startGame(server_->display(), {{standardError.writeEnd, STDERR_FILENO}},
                           {std::string("RAVENMOOR_SCALE=") + bad});
    standardError.closeWriteEnd();
    EXPECT_EQ(game_->waitForExit(kPatience), 2);
    EXPECT_EQ(standardError.read(2s), std::string("ravenmoor: RAVENMOOR_SCALE takes a whole number "
                                                  "from 1 to 8 or \"auto\", not \"") +
                                          bad + "\"\n");
    EXPECT_EQ(x_->findWindow(kWindowTitle), 0u) << "a window opened";
    game_.reset();
  }
}

TEST_F(WindowSizeTest, ScaleTwoShowsEveryPixelOfScaleOneAsATwoByTwoBlock) {
  ASSERT_NO_FATAL_FAILURE(startServer("2048x1536x24"));
  ASSERT_NO_FATAL_FAILURE(startGame({"--scale", "1"}));
  const std::optional<ColourImage> single = waitForIntroduction(1);
  ASSERT_TRUE(single.has_value()) << "no introduction at scale 1";
  closeGame();
  ASSERT_NO_FATAL_FAILURE(startGame({"--scale", "2"}));
  const std::optional<ColourImage> doubled = waitForIntroduction(2);
  ASSERT_TRUE(doubled.has_value()) << "no introduction at scale 2";
  // At scale 1 a console pixel is one window pixel, so the captured numbers serve as a Picture
  // without any conversion.
  const ColourImage expected = blownUp(Picture{single->pixels}, 2);
  EXPECT_EQ(doubled->widthPx, expected.widthPx);
  EXPECT_EQ(doubled->heightPx, expected.heightPx);
  EXPECT_TRUE(doubled->pixels == expected.pixels) << "scale 2 is not scale 1 doubled";
  closeGame();
}

TEST_F(WindowSizeTest, AltEnterSwitchesToCentredFullscreenAndBackToTheSameWindow) {
  ASSERT_NO_FATAL_FAILURE(startServer("1920x1080x24"));
  ASSERT_NO_FATAL_FAILURE(startWindowManager());
  ASSERT_NO_FATAL_FAILURE(startGame({"--scale", "2"}));
  ASSERT_EQ(waitForSize(1280, 960), std::pair(1280, 960));
  const std::optional<ColourImage> windowed = waitForIntroduction(2);
  ASSERT_TRUE(windowed.has_value());
  x_->focus(window());

  x_->tapWith(XK_Alt_L, XK_Return);
  ASSERT_EQ(waitForSize(1920, 1080), std::pair(1920, 1080)) << "not fullscreen";
  // The largest whole scale that fits 1920 x 1080 is 2: the picture centred, borders black.
  // The introduction waits for a typed key, which the switch is not.
  EXPECT_TRUE(showsWithin(*pictureInside(*windowed, 2, 0, 0)))
      << "no centred picture with black borders";

  x_->tapWith(XK_Alt_L, XK_Return);
  EXPECT_EQ(waitForSize(1280, 960), std::pair(1280, 960)) << "the window came back at another size";
  // Closing from the window after a round trip ends the game as ever.
  closeGame();
}

TEST_F(WindowSizeTest, AltEnterWithoutAWindowManagerCoversTheScreenWithTheWholePictureAndBack) {
  // No window manager: nothing honours a request for fullscreen, so the window itself must
  // change, and the picture must be drawn for the size the window really has.
  ASSERT_NO_FATAL_FAILURE(startServer("1920x1080x24"));
  ASSERT_NO_FATAL_FAILURE(startGame({"--scale", "2"}));
  ASSERT_EQ(waitForSize(1280, 960), std::pair(1280, 960));
  const std::optional<ColourImage> windowed = waitForIntroduction(2);
  ASSERT_TRUE(windowed.has_value());
  const Picture introduction = *pictureInside(*windowed, 2, 0, 0);
  x_->focus(window());

  x_->tapWith(XK_Alt_L, XK_Return);
  EXPECT_EQ(waitForSize(1920, 1080), std::pair(1920, 1080))
      << "the window did not cover the screen";
  EXPECT_TRUE(showsWithin(introduction)) << "the window does not show the whole picture";

  x_->tapWith(XK_Alt_L, XK_Return);
  EXPECT_EQ(waitForSize(1280, 960), std::pair(1280, 960)) << "the window came back at another size";
  EXPECT_TRUE(showsWithin(introduction)) << "the window does not show the whole picture";
  closeGame();

  // Started in fullscreen, the way back gives the window its own size too.
  ASSERT_NO_FATAL_FAILURE(startGame({"--scale", "2", "--fullscreen"}));
  ASSERT_EQ(waitForSize(1920, 1080), std::pair(1920, 1080));
  EXPECT_TRUE(showsWithin(introduction));
  x_->focus(window());
  x_->tapWith(XK_Alt_L, XK_Return);
  EXPECT_EQ(waitForSize(1280, 960), std::pair(1280, 960)) << "the window came back at another size";
  EXPECT_TRUE(showsWithin(introduction)) << "the window does not show the whole picture";
  closeGame();
}

TEST_F(WindowSizeTest, FullscreenFromTheStartEndsByCloseOrCtrlBreak) {
  ASSERT_NO_FATAL_FAILURE(startServer("1920x1080x24"));
  ASSERT_NO_FATAL_FAILURE(startWindowManager());
  ASSERT_NO_FATAL_FAILURE(startGame({"--fullscreen"}));
  ASSERT_EQ(waitForSize(1920, 1080), std::pair(1920, 1080));
  EXPECT_TRUE(waitForIntroduction(2, 320, 60)) << "no picture at scale 2 in the middle";
  closeGame();

  // The first run has ended with the close request, so Ctrl+Break needs a game of its own. Its
  // introduction must be on the screen before the keys are sent.
  ASSERT_NO_FATAL_FAILURE(startGame({"--fullscreen"}));
  ASSERT_EQ(waitForSize(1920, 1080), std::pair(1920, 1080));
  ASSERT_TRUE(waitForIntroduction(2, 320, 60));
  x_->focus(window());
  x_->tapWith(XK_Control_L, XK_Pause);
  EXPECT_EQ(game_->waitForExit(kPatience), 0) << "Ctrl+Break did not end the game";
}

TEST_F(WindowSizeTest, ThirtyBitScreenDrawsAndEightBitScreenFailsClearly) {
  // Ten bits per colour channel instead of eight; the client scales them back to eight before it
  // looks a colour up in the palette.
  ASSERT_NO_FATAL_FAILURE(startServer("2048x1536x30"));
  ASSERT_NO_FATAL_FAILURE(startGame({"--scale", "2"}));
  EXPECT_EQ(waitForSize(1280, 960), std::pair(1280, 960));
  EXPECT_TRUE(waitForIntroduction(2)) << "the 30-bit screen shows no introduction";
  closeGame();
  x_.reset();
  server_.reset();

  ASSERT_NO_FATAL_FAILURE(startServer("1024x768x8"));
  Pipe standardError;
  game_ = e2e::startGame(server_->display(), {{standardError.writeEnd, STDERR_FILENO}});
  standardError.closeWriteEnd();
  EXPECT_EQ(game_->waitForExit(kPatience), 1);
  const std::string message = standardError.read(2s);
  // A search backwards from position 0 can match only at the very start, so this asks whether the
  // message begins with the text.
  EXPECT_EQ(message.rfind("ravenmoor: cannot open the game window: ", 0), 0u) << message;
  // The first line break must also be the last character. For an empty message both sides would be
  // npos and agree, so the check above is needed to catch that case.
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
}

// Uses no fixture, as it starts no X server. Each case pipes just the stream on which its answer
// is due, so text sent to the other one does not count.
TEST(CommandLineExitTest, HelpVersionAndABadOptionExitAsConventionHas) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    int stream;  // where the answer goes
    std::string startsWith;
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, STDOUT_FILENO, "Usage: ravenmoor [OPTION]..."},
      {{"--version"}, 0, STDOUT_FILENO, "ravenmoor "},
      {{"--frobnicate"}, 2, STDERR_FILENO, "ravenmoor: unknown option --frobnicate\n"},
      {{"--scale", "9"}, 2, STDERR_FILENO, "ravenmoor: --scale takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    Pipe output;
    // No display at all: none of these may need one.
    std::unique_ptr<ChildProcess> game =
        e2e::startGame("", {{output.writeEnd, c.stream}}, {}, {}, c.arguments);
    output.closeWriteEnd();
    EXPECT_EQ(game->waitForExit(kPatience), c.status);
    EXPECT_EQ(output.read(2s).rfind(c.startsWith, 0), 0u);
  }
}

}  // namespace
}  // namespace ravenmoor::e2e
