// A short fingerprint of a picture of page 0, printed after a replay so that two runs of a game
// can be compared at a glance. Any thread.
#pragma once

#include <string>

#include "console/picture.hpp"

namespace ravenmoor {

// 16 lower-case hexadecimal digits: the 64-bit FNV-1a hash of the picture's colour numbers.
std::string pageDigest(const Picture& picture);

}  // namespace ravenmoor
