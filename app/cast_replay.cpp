#include "app/cast_replay.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "adventure/game_main.hpp"
#include "hosts/terminal/terminal_screen.hpp"
#include "recordings/cast_file.hpp"

namespace ravenmoor {

namespace {

// The terminal output lands in a temporary file (ncurses writes through the descriptor), read
// back piece by piece as each picture has been written.
class OutputCapture {
 public:
  OutputCapture() : out_(std::tmpfile()), in_(std::fopen("/dev/null", "r")) {}
  ~OutputCapture() {
    if (out_ != nullptr) std::fclose(out_);
    if (in_ != nullptr) std::fclose(in_);
  }
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  bool good() const { return out_ != nullptr && in_ != nullptr; }
  std::FILE* out() { return out_; }
  std::FILE* in() { return in_; }

  // What was written since the last call.
  std::string takeNew() {
    std::fflush(out_);
    struct stat status {};
    if (fstat(fileno(out_), &status) != 0) return {};
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size <= taken_) return {};
    std::string bytes(size - taken_, '\0');
    const ssize_t got = pread(fileno(out_), bytes.data(), bytes.size(), static_cast<off_t>(taken_));
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    taken_ += bytes.size();
    return bytes;
  }

 private:
  std::FILE* out_;
  std::FILE* in_;
  std::size_t taken_ = 0;
};

}  // namespace

CastReplay replayIntoCast(const Recording& recording, std::ostream& out) {
  CastReplay result;
  OutputCapture capture;
  if (!capture.good()) {
    result.whyNot = "no temporary file for the terminal output";
    return result;
  }
  TerminalScreenOptions options;
  options.terminalType = "xterm-256color";
  options.rows = kTextRows;
  options.columns = kTextColumns;
  std::unique_ptr<TerminalScreen> screen =
      TerminalScreen::open(capture.out(), capture.in(), options, result.whyNot);
  if (!screen) return result;
  // The recording's header holds the time of day only, not the date: no timestamp.
  CastFile cast(out, 0);
  cast.output(0, capture.takeNew());
  double lastMs = 0;
  result.replay =
      replayHeadless(recording, ravenmoor::main,
                     [&screen, &capture, &cast, &lastMs](const Picture& picture, double atMs) {
                       screen->show(picture);
                       cast.output(atMs / 1000.0, capture.takeNew());
                       lastMs = atMs;
                     });
  // What the game drew after the last refresh would have come with the next one: the cast ends
  // on the final screen, as the headless replay reports it.
  screen->show(result.replay.finalPage0);
  cast.output((lastMs + kRefreshPeriodMs) / 1000.0, capture.takeNew());
  // What ncurses writes on giving the terminal back is left out: a cast ends on the game's last
  // screen, not on the shell's.
  screen.reset();
  out.flush();
  return result;
}

}  // namespace ravenmoor
