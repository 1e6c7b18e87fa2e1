// The recording reader under fuzzing: any bytes, written to a temporary file, go through the
// program's own way of reading a recording file, caps and refusals included, and whatever it
// accepts (within bounds that keep one input quick) is replayed headless on the real game. Aborts
// when a rule breaks: an error without a line, a replay that fails without a reason or names a line
// the file does not have. The sanitizers catch the rest. Runs on the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ravenmoor::fuzzing {

void fuzzRecording(const std::uint8_t* data, std::size_t size);

}  // namespace ravenmoor::fuzzing
