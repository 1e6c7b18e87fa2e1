// The 8 x 16 character shapes for the printable characters 32 to 126.
#pragma once

#include <array>
#include <cstdint>

namespace ravenmoor {

inline constexpr int kFirstGlyph = 32;
inline constexpr int kLastGlyph = 126;

// One byte per pixel row, top row first; the most significant bit is the leftmost pixel.
using GlyphRows = std::array<std::uint8_t, 16>;

// The shape of character code; characters outside 32 to 126 are drawn as a blank cell.
const GlyphRows& glyphFor(int code);

}  // namespace ravenmoor
