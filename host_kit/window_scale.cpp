#include "host_kit/window_scale.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "console/picture.hpp"

namespace ravenmoor {

namespace {

constexpr double kOrdinaryDpi = 96;

std::optional<int> wholeNumberFrom(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool fits(int scale, const DesktopSignals& desktop) {
  // An unknown desktop area lowers nothing.
  if (desktop.usableWidthPx <= 0 || desktop.usableHeightPx <= 0) return true;
  return kScreenWidthPx * scale <= desktop.usableWidthPx &&
         kScreenHeightPx * scale <= desktop.usableHeightPx;
}

int largestFitting(const DesktopSignals& desktop) {
  int scale = kLargestScale;
  while (scale > 1 && !fits(scale, desktop)) --scale;
  return scale;
}

// The scale the desktop asks for by its own signals, strongest first; 1 when it gives none.
int desktopScale(const DesktopSignals& desktop) {
  if (desktop.gdkScale) {
    // A value that is no whole number from 1 up is the desktop's mistake, not the player's:
    // it is passed over, as the desktop's own programs pass it over.
    if (const auto gdk = wholeNumberFrom(*desktop.gdkScale); gdk && *gdk >= 1) return *gdk;
  }
  if (desktop.xftDpi && *desktop.xftDpi > 0) {
    return static_cast<int>(std::lround(*desktop.xftDpi / kOrdinaryDpi));
  }
  return 1;
}

}  // namespace

std::optional<int> scaleFromText(std::string_view text) {
  if (text == "auto") return kScaleAuto;
  const auto factor = wholeNumberFrom(text);
  if (!factor || *factor < 1 || *factor > kLargestScale) return std::nullopt;
  return factor;
}

ScaleChoice chooseScale(std::optional<int> requested, const DesktopSignals& desktop) {
  if (requested == kScaleAuto) return {largestFitting(desktop), ""};
  const int wanted = std::clamp(requested ? *requested : desktopScale(desktop), 1, kLargestScale);
  if (fits(wanted, desktop)) return {wanted, ""};
  const int scale = largestFitting(desktop);
  if (scale == wanted) return {scale, ""};
  return {scale,
          "scale " + std::to_string(wanted) + " (" + std::to_string(kScreenWidthPx * wanted) +
              " x " + std::to_string(kScreenHeightPx * wanted) + ") does not fit the desktop (" +
              std::to_string(desktop.usableWidthPx) + " x " +
              std::to_string(desktop.usableHeightPx) + "), using scale " + std::to_string(scale)};
}

Placement placeInOutput(int outputWidthPx, int outputHeightPx) {
  const int scale =
      std::max(1, std::min(outputWidthPx / kScreenWidthPx, outputHeightPx / kScreenHeightPx));
  Placement placement;
  placement.scale = scale;
  placement.widthPx = kScreenWidthPx * scale;
  placement.heightPx = kScreenHeightPx * scale;
  // A too-small output shows the picture's top-left corner rather than a part of its middle.
  placement.xPx = std::max(0, (outputWidthPx - placement.widthPx) / 2);
  placement.yPx = std::max(0, (outputHeightPx - placement.heightPx) / 2);
  return placement;
}

}  // namespace ravenmoor
