#include "console/screen_page.hpp"

namespace ravenmoor {

namespace {

constexpr std::size_t kPagePixels = kScreenWidthPx * kScreenHeightPx;

// Zero from the program's start without taking a byte of its file.
std::uint8_t blackPage[kPagePixels];

}  // namespace

std::vector<std::uint8_t> blackPixels() {
  return std::vector<std::uint8_t>(blackPage, blackPage + kPagePixels);
}

}  // namespace ravenmoor
