// Watches page 0 while a fuzzed game runs: whenever the location screen stands, it must show one
// of the nine locations in full (description and compass rose agreeing), and it may differ from
// the one seen before only by a single step along the map. Runs on the game thread, from the fake
// host's scripted actions.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.hpp"

namespace ravenmoor::fuzzing {

// Prints why the run failed and page 0 as text, then aborts, so the fuzzer keeps the input.
[[noreturn]] void failRun(const std::string& reason, const Console& console);

class LocationWatch {
 public:
  explicit LocationWatch(const Console& console) : console_(console) {}

  // Looks at page 0 now. Call it before every batch of keys, so that between two looks at most
  // one command can have run.
  void look();
  // Bit n is set when the screen of location n has been seen.
  std::uint16_t locationsSeen() const { return locationsSeen_; }

 private:
  const Console& console_;
  std::uint64_t lastVersion_ = UINT64_MAX;
  int lastLocation_ = 0;  // the location of the last look, 0 when that look showed none
  std::uint16_t locationsSeen_ = 0;
};

}  // namespace ravenmoor::fuzzing
