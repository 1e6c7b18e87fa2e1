// How the console's 16 colours reach a terminal: the terminal's own 16 (whose order differs), its
// first 8 with bold for the bright ones, or direct colour. Pure data and arithmetic; any thread.
#pragma once

#include <array>
#include <cstdint>

#include "console/palette.hpp"

namespace ravenmoor {

// The console numbers its colours by bits (1 blue, 2 green, 4 red), a terminal by ANSI order
// (1 red, 2 green, 4 blue): blue and red trade places, intensity stays the top bit.
inline constexpr std::array<int, 16> kTerminalColourOf = {
    0,   // black
    4,   // blue
    2,   // green
    6,   // cyan
    1,   // red
    5,   // magenta
    3,   // brown: the terminal's dark yellow
    7,   // light grey: the terminal's white
    8,   // dark grey: bright black
    12,  // light blue
    10,  // light green
    14,  // light cyan
    9,   // light red
    13,  // light magenta
    11,  // yellow
    15,  // white: bright white
};

// What the terminal can show, as its terminfo entry says.
enum class ColourDepth {
  none,     // no colours at all: text only
  eight,    // 8 colours: the bright ones are the dark ones in bold
  sixteen,  // 16 or more indexed colours
  direct,   // direct colour: a colour number is 0xRRGGBB
};

// A console colour as the terminal is asked for it: a colour number for its colour pairs, and
// whether bold stands in for intensity.
struct TerminalColour {
  int number;
  bool bold;
  friend bool operator==(const TerminalColour&, const TerminalColour&) = default;
};

// colour: 0 to 15. For a background, bold is ignored by the caller (the dark shade shows).
constexpr TerminalColour terminalColourFor(int colour, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::direct: {
      const Rgb rgb = kPalette[static_cast<std::size_t>(colour)];
      return {(rgb.red << 16) | (rgb.green << 8) | rgb.blue, false};
    }
    case ColourDepth::sixteen:
      return {kTerminalColourOf[static_cast<std::size_t>(colour)], false};
    case ColourDepth::eight:
      return {kTerminalColourOf[static_cast<std::size_t>(colour)] & 7, colour >= 8};
    case ColourDepth::none:
      break;
  }
  return {0, false};
}

// The depth a terminal with this many colours has; hasDirectColour from its "RGB" capability.
constexpr ColourDepth colourDepthFor(bool hasColours, int colours, bool hasDirectColour) {
  if (!hasColours || colours < 8) return ColourDepth::none;
  if (hasDirectColour && colours >= (1 << 24)) return ColourDepth::direct;
  return colours >= 16 ? ColourDepth::sixteen : ColourDepth::eight;
}

}  // namespace ravenmoor
