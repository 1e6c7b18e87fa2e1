// The desktop's Xft.dpi read from the X resource database's text: only that name, at the start of
// a line, with a number after it.
#include "hosts/window/x_resources.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace ravenmoor {
namespace {

TEST(XResources, XftDpiIsReadFromTheResourceDatabase) {
  struct Case {
    const char* resources;
    std::optional<double> dpi;
  };
  const Case cases[] = {
      {"Xft.dpi:\t192\n", 192},
      {"Xft.antialias:\t1\nXft.dpi:\t144.5\nXft.hinting:\t1\n", 144.5},
      {"*background:\tblack\n  Xft.dpi:  120", 120},
      {"", std::nullopt},
      {"Xft.dpiX:\t192\n", std::nullopt},
      {"Xft.dpi:\tlarge\n", std::nullopt},
      {"XTerm*Xft.dpi:\t192\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xftDpiFrom(c.resources), c.dpi) << '"' << c.resources << '"';
  }
}

}  // namespace
}  // namespace ravenmoor
