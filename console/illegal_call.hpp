// The one way the console reports an argument out of range: "Illegal function call" on standard
// error. The caller changes nothing. The count lets tests and the fuzzer see that it happened.
#pragma once

#include <atomic>
#include <string_view>

namespace ravenmoor {

class IllegalCallReporter {
 public:
  // Reports the error for the named operation; any thread.
  void report(std::string_view operation);
  int count() const { return count_.load(); }

 private:
  std::atomic<int> count_{0};
};

}  // namespace ravenmoor
