// The terminal host's colour map on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/terminal/terminal_colours.hpp"

namespace ravenmoor {
namespace {

TEST(TerminalColours, EachConsoleColourBecomesTheTerminalColourOfTheSameName) {
  // The console's colours by name, then the terminal's (ANSI) colours by name.
  const std::vector<std::string> console = {"black", "blue",    "green",  "cyan",
                                            "red",   "magenta", "yellow", "white"};
  // The two orders swap the red and blue bits: console 1 (blue) has to become terminal 4, and
  // console 3 (cyan) terminal 6.
  const std::vector<std::string> terminal = {"black", "red",     "green", "yellow",
                                             "blue",  "magenta", "cyan",  "white"};
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE("colour " + std::to_string(colour));
    const TerminalColour sixteen = terminalColourFor(colour, ColourDepth::sixteen);
    // The low three bits choose the name and 8 is the intensity bit. Console 14 looks up "yellow"
    // at index 6, so the terminal number must be 3 + 8 = 11.
    EXPECT_EQ(terminal[std::size_t(sixteen.number & 7)], console[std::size_t(colour & 7)]);
    EXPECT_EQ(sixteen.number >= 8, colour >= 8) << "intensity stays the bright half";
    EXPECT_FALSE(sixteen.bold);
    const TerminalColour eight = terminalColourFor(colour, ColourDepth::eight);
    // Eight colours leave no numbers for the bright half, so console 14 is number 3 with bold and
    // console 6 is number 3 without it.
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
  // More than sixteen colours alone change nothing: direct colour needs both the flag and a count
  // as large as 1 << 24, as the last two cases show.
  EXPECT_EQ(colourDepthFor(true, 256, false), ColourDepth::sixteen);
  EXPECT_EQ(colourDepthFor(true, 256, true), ColourDepth::sixteen) << "RGB flag without colours";
  EXPECT_EQ(colourDepthFor(true, 1 << 24, true), ColourDepth::direct);
}

}  // namespace
}  // namespace ravenmoor
