// Moves a child program's clocks forward at once, while it runs, through libfaketime: the program
// is started with environment() (with libfaketime and its condition-wait shim preloaded by the
// caller), and jumpBy then sets every clock of it that many seconds ahead of the real ones. Lets
// a test reach the end of the ten minutes in moments instead of running them fast.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace ravenmoor::testing {

class ClockJump {
 public:
  ClockJump() {
    char path[] = "/tmp/ravenmoor-clock-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor >= 0) close(descriptor);
    path_ = path;
    jumpBy(0);
  }
  ~ClockJump() { std::remove(path_.c_str()); }
  ClockJump(const ClockJump&) = delete;
  ClockJump& operator=(const ClockJump&) = delete;

  // libfaketime reads the offset from the file at every clock reading, so a jump is seen at once.
  std::vector<std::string> environment() const {
    return {"FAKETIME_TIMESTAMP_FILE=" + path_, "FAKETIME_NO_CACHE=1"};
  }

  void jumpBy(int seconds) {
    std::ofstream(path_, std::ios::trunc) << '+' << seconds << '\n';
  }

 private:
  std::string path_;
};

}  // namespace ravenmoor::testing
