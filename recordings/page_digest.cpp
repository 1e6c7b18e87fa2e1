/*
 * Folds each pixel into a 64-bit hash, exclusive-or before multiplication, which wraps modulo
 * 2^64, and prints it padded with zeros to 16 digits plus the terminator.
 */
#include "recordings/page_digest.hpp"

#include <cstdint>
#include <cstdio>

namespace ravenmoor {

std::string pageDigest(const Picture& picture) {
  constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  std::uint64_t hash = kOffsetBasis;
  for (std::uint8_t pixel : picture.pixels) {
    hash ^= pixel;
    hash *= kPrime;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

}  // namespace ravenmoor
