// Numbers through "#" pictures: field widths, the sign's place, the single "0", rounding on the
// float's shortest decimal digits and the "%" of a number too wide for its field.
#include "console/number_picture.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace ravenmoor {
namespace {

struct PictureCase {
  const char* picture;
  std::initializer_list<float> values;
  const char* expected;
};

TEST(FormatPicture, CountdownPictureGivesTheKnownTexts) {
  const PictureCase cases[] = {
      {" ###:##.###", {10, 0}, "  10: 0.000"},
      {" ###:##.###", {9, 59.967f}, "   9:59.967"},
      {" ###:##.###", {0, 0.05f}, "   0: 0.050"},
      {" ###:##.###", {9, 59.9996f}, "   9:60.000"},  // rounds up through every place
      {" ###:##.###", {1440, 5.25f}, " %1440: 5.250"},
      {" ###:##.###", {-1, -0.5f}, "  -1:-0.500"},
  };
  for (const PictureCase& c : cases) {
    EXPECT_EQ(formatPicture(c.picture, c.values), c.expected)
        << "picture \"" << c.picture << "\" with " << *c.values.begin() << ", "
        << *(c.values.begin() + 1);
  }
}

TEST(FormatPicture, FieldRules) {
  const PictureCase cases[] = {
      // Rounding works on the shortest decimal digits, half up: 2.675f is stored just below
      // 2.675, yet prints as 2.675 and so rounds up.
      {"#.##", {2.675f}, "2.68"},
      {"#.##", {0.125f}, "0.13"},
      {"##.##", {1.004f}, " 1.00"},
      {"##", {0.5f}, " 1"},
      {"##", {0.4f}, " 0"},
      {"###.##", {123.456f}, "123.46"},
      {"#.###", {1e-10f}, "0.000"},
      // The single "0" and the sign's place.
      {"#", {0}, "0"},
      {"###", {-12}, "-12"},
      {"####", {-5}, "  -5"},
      {"#.##", {-0.5f}, "-.50"},  // the sign takes the only place: no room for the "0"
      // Too wide: "%", the sign, all digits, no padding.
      {"##", {-12}, "%-12"},
      {"#.#", {9.96f}, "%10.0"},  // widened by rounding
      {"###", {1e10f}, "%10000000000"},
      // Copying around fields.
      {"[##]", {7}, "[ 7]"},
      {"no fields", {}, "no fields"},
      {"#:#:#", {1}, "1:"},  // the values end: the text stops before the next field
      {"#:#:#", {1, 2}, "1:2:"},
      {"a##.#b", {3.25f}, "a 3.3b"},
      {"##.", {12}, "12."},  // a point needs a "#" after it to belong to the field
  };
  for (const PictureCase& c : cases) {
    const std::string value = c.values.size() > 0 ? std::to_string(*c.values.begin()) : "none";
    EXPECT_EQ(formatPicture(c.picture, c.values), c.expected)
        << "picture \"" << c.picture << "\" with first value " << value;
  }
}

}  // namespace
}  // namespace ravenmoor
