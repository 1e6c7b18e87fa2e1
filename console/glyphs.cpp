// The character shapes: a constexpr table generated from a console font (see glyph_data.inc) and
// the lookup that the text screen and the tests' screen reader share. Read-only, any thread.
#include "console/glyphs.hpp"

namespace ravenmoor {

namespace {

constexpr std::array<GlyphRows, kLastGlyph - kFirstGlyph + 1> kGlyphs = {{
#include "console/glyph_data.inc"
}};

constexpr GlyphRows kBlankGlyph{};

}  // namespace

const GlyphRows& glyphFor(int code) {
  if (code < kFirstGlyph || code > kLastGlyph) {
    return kBlankGlyph;
  }
  return kGlyphs[code - kFirstGlyph];
}

}  // namespace ravenmoor
