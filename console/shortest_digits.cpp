// Shortest round-tripping digits by trial: for one significant digit, then two and so on, the
// printf rounding of the value and, when that does not read back, its neighbour on the value's
// other side. Pure functions; any thread.
#include "console/shortest_digits.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ravenmoor {

namespace {

// Nine significant digits always read back as the same float.
constexpr int kMostFloatDigits = 9;

// The value correctly rounded to count significant digits, as printf's "%.*e" rounds it.
DecimalDigits nearestDigits(double value, int count) {
  char printed[48];
  std::snprintf(printed, sizeof printed, "%.*e", count - 1, value);
  DecimalDigits nearest;
  const char* character = printed;
  // The digits before the "e"; the point between them is the locale's, so it is skipped by kind.
  for (; *character != 'e'; ++character) {
    if (*character >= '0' && *character <= '9') nearest.digits += *character;
  }
  nearest.exponent = std::atoi(character + 1);
  return nearest;
}

// The digits as a number without a point ("15e-1"), so the locale's decimal point never matters.
std::string withoutPoint(const DecimalDigits& decimal) {
  const int lastDigitExponent = decimal.exponent - static_cast<int>(decimal.digits.size()) + 1;
  return decimal.digits + "e" + std::to_string(lastDigitExponent);
}

bool readsBackAs(const DecimalDigits& decimal, float value) {
  return std::strtof(withoutPoint(decimal).c_str(), nullptr) == value;
}

// The number with as many significant digits one step above (up) or below in the last place.
// Across a power of ten the step changes: below 1.00e2 comes 9.99e1, and above 9.99e1 comes 1.00e2.
DecimalDigits neighbour(DecimalDigits decimal, bool up) {
  std::string& digits = decimal.digits;
  const std::size_t count = digits.size();
  if (up) {
    std::size_t place = count;
    while (place > 0 && digits[place - 1] == '9') digits[--place] = '0';
    if (place == 0) {
      digits.assign(count, '0');
      digits.front() = '1';
      ++decimal.exponent;
    } else {
      ++digits[place - 1];
    }
  } else {
    std::size_t place = count;
    while (place > 0 && digits[place - 1] == '0') digits[--place] = '9';
    --digits[place - 1];  // the first digit is never 0, so the borrow ends there at the latest
    if (digits.front() == '0') {
      digits = std::string(count, '9');
      --decimal.exponent;
    }
  }
  return decimal;
}

DecimalDigits withoutTrailingZeros(DecimalDigits decimal) {
  const std::size_t lastNonZero = decimal.digits.find_last_not_of('0');
  decimal.digits.resize(lastNonZero == std::string::npos ? 1 : lastNonZero + 1);
  return decimal;
}

}  // namespace

DecimalDigits shortestDigits(float magnitude) {
  if (magnitude == 0.0f) return {"0", 0};
  DecimalDigits nearest;
  for (int count = 1; count <= kMostFloatDigits; ++count) {
    nearest = nearestDigits(magnitude, count);
    if (readsBackAs(nearest, magnitude)) return withoutTrailingZeros(nearest);
    // The nearest rounding can miss where the float's neighbours are not equally far, next to a
    // power of two: then the one on the value's other side may still read back. Which side that
    // is, strtod tells exactly, since a rounding that misses is never the value itself.
    const bool nearestIsBelow = std::strtod(withoutPoint(nearest).c_str(), nullptr) < magnitude;
    const DecimalDigits across = neighbour(nearest, nearestIsBelow);
    if (readsBackAs(across, magnitude)) return withoutTrailingZeros(across);
  }
  return withoutTrailingZeros(nearest);
}

}  // namespace ravenmoor
