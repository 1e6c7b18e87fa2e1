// The real game in the real window, with a host that notes the steady-clock time of every frame
// the game presents itself. At the prompt every pass of the command input presents one changed
// frame, so the gaps between these times are the pass intervals. The times are written, one per
// line in milliseconds, to the file named by the only argument once the game has ended.
// Presentations run on the game thread; the file is written on the main thread after it joined.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "adventure/game_main.hpp"
#include "host_kit/threaded_host.hpp"
#include "hosts/window/run_in_window.hpp"

namespace ravenmoor::bench {
namespace {

using Clock = std::chrono::steady_clock;

class TimingHost : public ThreadedHost {
 public:
  TimingHost(MainThreadWake wakeMainThread, std::vector<Clock::time_point>& presented)
      : ThreadedHost(std::move(wakeMainThread)), presented_(presented) {}

  void showPicture(const Picture& picture) override {
    presented_.push_back(Clock::now());
    ThreadedHost::showPicture(picture);
  }

 private:
  std::vector<Clock::time_point>& presented_;
};

bool writeTimes(const char* path, const std::vector<Clock::time_point>& presented) {
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return false;
  for (const Clock::time_point time : presented) {
    const std::chrono::duration<double, std::milli> sinceEpoch = time.time_since_epoch();
    std::fprintf(file, "%.4f\n", sinceEpoch.count());
  }
  return std::fclose(file) == 0;
}

}  // namespace
}  // namespace ravenmoor::bench

int main(int argc, char** argv) {
  using namespace ravenmoor;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TIMES-FILE\n", argv[0]);
    return 2;
  }
  std::vector<bench::Clock::time_point> presented;
  // About ten minutes of passes, so recording never allocates while the game is timed.
  presented.reserve(20'000);
  const int status = runInWindow(ravenmoor::main, [&presented](MainThreadWake wakeMainThread) {
    return std::make_unique<bench::TimingHost>(std::move(wakeMainThread), presented);
  });
  if (!bench::writeTimes(argv[1], presented)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 2;
  }
  return status;
}
