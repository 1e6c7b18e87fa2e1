// The shortest decimal digits that read back as the same float, found with the C library's
// printf and strtof alone, so that number formatting needs no floating-point std::to_chars (an
// older C++ library has none). Pure functions; any thread.
#pragma once

#include <string>

namespace ravenmoor {

// A decimal number as digits and the power of ten of the first: "15" and 1 is 15, "15" and -1 is
// 0.15.
struct DecimalDigits {
  std::string digits;  // no leading or trailing zeros; "0" for zero
  int exponent = 0;    // the power of ten of the first digit
};

// The fewest significant digits that read back as magnitude (finite, not negative); among as many,
// the ones nearest to it.
DecimalDigits shortestDigits(float magnitude);

}  // namespace ravenmoor
