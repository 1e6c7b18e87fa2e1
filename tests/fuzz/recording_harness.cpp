#include "tests/fuzz/recording_harness.hpp"

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "adventure/game_main.hpp"
#include "files/file_handle.hpp"
#include "recordings/headless_replay.hpp"
#include "recordings/recording_file.hpp"
#include "recordings/recording_format.hpp"

namespace ravenmoor::fuzzing {

namespace {

// A file may ask for a billion idle polls or a week between records; replaying such a file is
// right but slow, so the harness replays only files within these bounds.
constexpr std::int64_t kMostAnswersReplayed = 200'000;
constexpr std::int64_t kLongestReplayedMs = 3'600'000;

[[noreturn]] void broken(const char* rule) {
  std::fprintf(stderr, "recording harness: %s\n", rule);
  std::abort();
}

// The file each input is written to, so that it is read as the program reads a recording: made
// once, rewritten for every input, removed when the process ends.
#if defined(_WIN32)
// On Windows: made exclusively under a name of this process's, each input written over it.
class InputFile {
 public:
  InputFile()
      : path_(utf8Of(std::filesystem::temp_directory_path() /
                     ("ravenmoor-fuzz-" + std::to_string(processNumber()) + ".jsonl"))) {
    std::string whyNot;
    if (!FileHandle::createNew(path_, whyNot).isOpen()) {
      broken("cannot make the input's temporary file");
    }
  }
  ~InputFile() { removeFile(path_); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& holding(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(pathOfUtf8(path_), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) broken("cannot write the input's temporary file");
    return path_;
  }

 private:
  std::string path_;
};
#else
class InputFile {
 public:
  InputFile() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ravenmoor-fuzz-XXXXXX").string();
    fd_ = mkstemp(pattern.data());
    if (fd_ < 0) broken("cannot make the input's temporary file");
    path_ = pattern;
  }
  ~InputFile() {
    close(fd_);
    unlink(path_.c_str());
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& holding(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(fd_, 0) != 0) broken("cannot empty the input's temporary file");
    for (std::size_t written = 0; written < size;) {
      const ssize_t count =
          pwrite(fd_, data + written, size - written, static_cast<off_t>(written));
      if (count <= 0) broken("cannot write the input's temporary file");
      written += static_cast<std::size_t>(count);
    }
    return path_;
  }

 private:
  int fd_ = -1;
  std::string path_;
};
#endif

bool quickToReplay(const Recording& recording) {
  std::int64_t answers = 0;
  for (const Record& record : recording.records) answers += record.repeats;
  const std::int64_t lastMs = recording.records.empty() ? 0 : recording.records.back().atMs;
  return answers <= kMostAnswersReplayed && lastMs <= kLongestReplayedMs;
}

}  // namespace

void fuzzRecording(const std::uint8_t* data, std::size_t size) {
  static InputFile file;
  const ReadResult read = readRecordingFile(file.holding(data, size));
  if (!read.recording) {
    // Only a file too large for any recording is refused as a whole; anything else has its line.
    const bool refusedWhole = static_cast<std::int64_t>(size) > kLargestRecordingBytes;
    if (read.error.message.empty() || (read.error.line < 1 && !refusedWhole)) {
      broken("an error without its line");
    }
    return;
  }
  const Recording& recording = *read.recording;
  if (recording.complete !=
      (!recording.records.empty() && recording.records.back().kind == RecordKind::end)) {
    broken("a complete recording must end in its closing record");
  }
  if (!quickToReplay(recording)) return;
  const HeadlessReplay replay = replayHeadless(recording, ravenmoor::main);
  const ReplayOutcome& outcome = replay.outcome;
  if (outcome.problem.empty()) {
    if (!recording.complete) broken("a recording without its end replayed without a word");
    if (outcome.exitStatus != recording.records.back().exitStatus) {
      broken("a replay must exit with the recorded status");
    }
  } else {
    if (outcome.exitStatus != kReplayFailedStatus) broken("a failed replay must exit with 1");
    if (outcome.problemLine < 1 || outcome.problemLine > recording.lastCompleteLine) {
      broken("a failed replay must name a line of the file");
    }
  }
}

}  // namespace ravenmoor::fuzzing
