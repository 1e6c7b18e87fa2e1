// The terminal host's rules on their own: the colour map, and when the countdown is worth writing
// for a screen reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/reader_throttle.hpp"
#include "console/terminal/terminal_colours.hpp"

namespace ravenmoor {
namespace {

TEST(TerminalColours, EachConsoleColourBecomesTheTerminalColourOfTheSameName) {
  // The console's colours by name, then the terminal's (ANSI) colours by name.
  const std::vector<std::string> console = {"black", "blue",    "green",  "cyan",
                                            "red",   "magenta", "yellow", "white"};
  const std::vector<std::string> terminal = {"black", "red",     "green", "yellow",
                                             "blue",  "magenta", "cyan",  "white"};
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE("colour " + std::to_string(colour));
    const TerminalColour sixteen = terminalColourFor(colour, ColourDepth::sixteen);
    EXPECT_EQ(terminal[std::size_t(sixteen.number & 7)], console[std::size_t(colour & 7)]);
    EXPECT_EQ(sixteen.number >= 8, colour >= 8) << "intensity stays the bright half";
    EXPECT_FALSE(sixteen.bold);
    const TerminalColour eight = terminalColourFor(colour, ColourDepth::eight);
    EXPECT_EQ(eight, (TerminalColour{sixteen.number & 7, colour >= 8}))
        << "eight colours: the dark one, bold for bright";
    const Rgb rgb = kPalette[std::size_t(colour)];
    EXPECT_EQ(terminalColourFor(colour, ColourDepth::direct).number,
              rgb.red * 65536 + rgb.green * 256 + rgb.blue);
  }
}

TEST(TerminalColours, DepthFollowsWhatTerminfoSays) {
  EXPECT_EQ(colourDepthFor(false, 256, false), ColourDepth::none);
  EXPECT_EQ(colourDepthFor(true, 2, false), ColourDepth::none);
  EXPECT_EQ(colourDepthFor(true, 8, false), ColourDepth::eight);
  EXPECT_EQ(colourDepthFor(true, 16, false), ColourDepth::sixteen);
  EXPECT_EQ(colourDepthFor(true, 256, false), ColourDepth::sixteen);
  EXPECT_EQ(colourDepthFor(true, 256, true), ColourDepth::sixteen) << "RGB flag without colours";
  EXPECT_EQ(colourDepthFor(true, 1 << 24, true), ColourDepth::direct);
}

TEST(ReaderThrottle, TheCountdownIsWrittenOnlyWhenItEntersANewTenSecondStep) {
  struct Case {
    const char* shown;
    const char* next;
    bool write;
  };
  const std::vector<Case> cases = {
      {"  9:59.900", "  9:59.867", false},
      {"  9:51.000", "  9:50.000", false},
      {"  9:50.001", "  9:49.999", true},
      {"  9:00.010", "  8:59.977", true},  // a whole minute crossed
      {"  0:10.001", "  0: 9.968", true},
      {"  0: 9.968", "  0: 0.035", false},
      {"  0: 0.035", "  0: 0.000", false},
      {"  9:59.900", "  9:59.900", false},
      {"           ", "  9:59.900", true},  // the countdown's first appearance
      {"  9:59.900", "           ", true},  // another screen
      {"ABCDEFGHIJK", "  9:59.900", true},
      {"  9:59.900", "TUNNELS    ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.shown + "\" then \"" + c.next + "\"");
    EXPECT_EQ(countdownWorthWriting(c.shown, c.next), c.write);
  }
  double seconds = 0;
  ASSERT_TRUE(readCountdownSeconds("  9:59.900", seconds));
  EXPECT_DOUBLE_EQ(seconds, 599.9);
  ASSERT_TRUE(readCountdownSeconds("  0: 5.250", seconds));
  EXPECT_DOUBLE_EQ(seconds, 5.25);
  EXPECT_FALSE(readCountdownSeconds("  9 59.900", seconds));
  EXPECT_FALSE(readCountdownSeconds("   :59.900", seconds));
}

}  // namespace
}  // namespace ravenmoor
