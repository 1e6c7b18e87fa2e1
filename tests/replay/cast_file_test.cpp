// The asciicast file: its header names the 80 x 30 screen and the console's colours in the
// terminal's order, and output events carry their times and bytes.
#include "recordings/cast_file.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ravenmoor {
namespace {

TEST(CastFile, TheThemeHoldsTheConsolesColoursInTheTerminalsOrder) {
  EXPECT_EQ(CastFile::themePalette(),
            "#000000:#aa0000:#00aa00:#aa5500:#0000aa:#aa00aa:#00aaaa:#aaaaaa:"
            "#555555:#ff5555:#55ff55:#ffff55:#5555ff:#ff55ff:#55ffff:#ffffff");
}

TEST(CastFile, HeaderThenOneEventPerOutput) {
  std::ostringstream out;
  CastFile cast(out, 1'765'000'000);
  cast.output(0.5, "\x1b[2J");
  cast.output(0.25, "late \"quoted\"");  // never before the event written last
  cast.output(1.0, "");
  std::istringstream lines(out.str());
  std::string header;
  std::string first;
  std::string second;
  std::getline(lines, header);
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(header.rfind(R"({"version":2,"width":80,"height":30,"timestamp":1765000000,)", 0), 0u)
      << header;
  EXPECT_NE(header.find(R"("fg":"#aaaaaa","bg":"#000000","palette":"#000000:#aa0000)"),
            std::string::npos)
      << header;
  EXPECT_EQ(first, R"([0.5,"o","\u001b[2J"])");
  EXPECT_EQ(second, R"([0.5,"o","late \"quoted\""])");
  EXPECT_TRUE(lines.peek() == EOF) << "empty output writes no event";
}

}  // namespace
}  // namespace ravenmoor
