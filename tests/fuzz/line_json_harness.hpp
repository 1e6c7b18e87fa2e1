// The recording format's two JSON codes held to each other: any bytes, whole and line by line,
// are read by the library's reader and by the format's own, which must accept and refuse alike,
// read equal values and name the same repeated key; what they read is written by both writers,
// which must give the same bytes, and so must the format's own lines made from the input (a
// header with the bytes as the game's version, a record of every kind). Aborts on any difference,
// showing the line and both sides. Runs on the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ravenmoor::fuzzing {

void compareLineJson(const std::uint8_t* data, std::size_t size);

}  // namespace ravenmoor::fuzzing
