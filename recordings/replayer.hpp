// Replays a recording: the answer seam's side that gives the game its recorded answers instead of
// asking the host and the keyboard, and ends the program where the recorded one ended. When the
// game asks for something the recording does not hold at that point it stops the game and keeps
// the reason. Game thread, except outcome, which is read after the game has ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/answer_seam.hpp"
#include "recordings/recording.hpp"

namespace ravenmoor {

// The exit status of a replay that could not be played to its end.
inline constexpr int kReplayFailedStatus = 1;

struct ReplayOutcome {
  int exitStatus = 0;   // the recorded exit status, or kReplayFailedStatus
  std::string problem;  // empty when the replay ran as recorded to its closing record
  int problemLine = 0;  // the file's line that the problem names
};

class Replayer : public AnswerSeam {
 public:
  // recording must outlive the replayer.
  explicit Replayer(const Recording& recording);

  bool callBegins() override;
  std::optional<TimedAnswer> recordedAnswer(AnswerKind kind) override;
  void answered(const Answer&, double) override {}
  // Only a real close request gets here (the window closed during the replay).
  void closeSeen(double) override { closedByUser_ = true; }

  // After the game has ended: how the replay went.
  ReplayOutcome outcome() const;

 private:
  [[noreturn]] void stop(int line, std::string problem);
  const Record* nextRecord() const;

  const Recording& recording_;
  std::size_t next_ = 0;            // the record that answers next
  std::int64_t takenFromNext_ = 0;  // answers already given from a run record
  std::int64_t callsSinceAnswer_ = 0;
  bool closedByUser_ = false;
  std::optional<ReplayOutcome> stopped_;
};

}  // namespace ravenmoor
