// The shortest round-tripping digits of a float: known values, among them those where the nearest
// rounding misses beside a power of two, and, where the C++ library has floating-point
// std::to_chars, the very digits it gives on a large sample of floats.
#include "console/shortest_digits.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace ravenmoor {
namespace {

float floatFromBits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string describe(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g (%a)", static_cast<double>(value),
                static_cast<double>(value));
  return text;
}

TEST(ShortestDigits, KnownValues) {
  struct Case {
    float value;
    const char* digits;
    int exponent;
  };
  const Case cases[] = {
      {0.0f, "0", 0},
      {1.0f, "1", 0},
      {0.1f, "1", -1},
      {0.3f, "3", -1},
      {0.05f, "5", -2},
      {2.675f, "2675", 0},
      {59.9996f, "599996", 1},
      {59.967f, "59967", 1},
      {1440.0f, "144", 3},
      {1e10f, "1", 10},
      {16777216.0f, "16777216", 7},
      {std::numeric_limits<float>::max(), "34028235", 38},
      {std::numeric_limits<float>::min(), "11754944", -38},
      {std::numeric_limits<float>::denorm_min(), "1", -45},
      // Beside a power of two the float below is nearer than the one above, so the nearest
      // rounding to as many digits can miss while its neighbour on the other side reads back.
      {floatFromBits(0x0F800000), "12621775", -29},  // 2^-96
      {floatFromBits(0x6B000000), "15474251", 26},   // 2^87
      {floatFromBits(0x6C800000), "12379401", 27},   // 2^90
  };
  for (const Case& c : cases) {
    const DecimalDigits shortest = shortestDigits(c.value);
    EXPECT_EQ(shortest.digits, c.digits) << describe(c.value);
    EXPECT_EQ(shortest.exponent, c.exponent) << describe(c.value);
  }
}

#if defined(__cpp_lib_to_chars)

// The digits std::to_chars gives in scientific notation: "d.ddde+XX".
DecimalDigits toCharsDigits(float value) {
  char printed[64];
  const auto result =
      std::to_chars(printed, printed + sizeof printed, value, std::chars_format::scientific);
  const std::string text(printed, result.ptr);
  const std::size_t exponentMark = text.find('e');
  DecimalDigits decimal;
  for (const char character : text.substr(0, exponentMark)) {
    if (character != '.') decimal.digits += character;
  }
  decimal.exponent = std::atoi(text.c_str() + exponentMark + 1);
  return decimal;
}

// Every finite positive float at a stride through all of them, every float of the countdown's
// seconds from 59 to 60, every power of two with its nearest neighbours (where the float's
// neighbours are not equally far), and the smallest subnormals.
std::vector<float> sampleFloats() {
  std::vector<float> sample;
  const std::uint32_t largestFinite = 0x7F7FFFFF;
  for (std::uint32_t bits = 1; bits <= largestFinite - 8191; bits += 8191) {
    sample.push_back(floatFromBits(bits));
  }
  for (float value = 59.0f; value <= 60.0f; value = std::nextafter(value, 61.0f)) {
    sample.push_back(value);
  }
  for (std::uint32_t exponentBits = 1; exponentBits < 255; ++exponentBits) {
    const std::uint32_t power = exponentBits << 23;
    for (std::uint32_t bits = power - 3; bits <= power + 3; ++bits) {
      sample.push_back(floatFromBits(bits));
    }
  }
  for (std::uint32_t bits = 1; bits <= 4096; ++bits) sample.push_back(floatFromBits(bits));
  return sample;
}

TEST(ShortestDigits, GivesTheDigitsOfToCharsOnALargeSample) {
  const std::vector<float> sample = sampleFloats();
  std::size_t mismatches = 0;
  for (const float value : sample) {
    const DecimalDigits expected = toCharsDigits(value);
    const DecimalDigits shortest = shortestDigits(value);
    if (shortest.digits == expected.digits && shortest.exponent == expected.exponent) continue;
    // The first few are enough to see the fault.
    if (++mismatches <= 10) {
      ADD_FAILURE() << describe(value) << ": expected " << expected.digits << "e"
                    << expected.exponent << ", got " << shortest.digits << "e" << shortest.exponent;
    }
  }
  EXPECT_EQ(mismatches, 0u) << "of " << sample.size() << " floats";
}

#endif

}  // namespace
}  // namespace ravenmoor
