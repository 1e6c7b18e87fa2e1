// A recording whose process is ended without waiting for the game: the tail kept beside the file
// makes it whole at any moment (also while the game thread writes), or says in one line, without
// waiting on standard error, that it cannot; and the exit status follows.
#include "host_kit/forced_exit.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "recordings/recorder.hpp"
#include "recordings/recording_format.hpp"
#include "recordings/recording_sink.hpp"

namespace ravenmoor {
namespace {

namespace fs = std::filesystem;

const RecordingHeader kHeader{.gameVersion = "1.0.0", .timeOfDayMs = 1000};

class TempFile {
 public:
  TempFile() {
    std::string pattern = (fs::temp_directory_path() / "forced-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    path_ = pattern;
  }
  ~TempFile() { unlink(path_.c_str()); }
  const fs::path& path() const { return path_; }
  std::string contents() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  fs::path path_;
};

// What a pipe holds so far, without waiting for more.
std::string drain(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string text;
  char chunk[4096];
  for (ssize_t count; (count = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, count);
  return text;
}

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    close(read);
    close(write);
  }
};

// The records of a recording that must read whole.
std::vector<Record> wholeRecords(const std::string& text) {
  ReadResult read = readRecording(text);
  EXPECT_TRUE(read.recording.has_value()) << read.error.line << ": " << read.error.message;
  if (!read.recording) return {};
  EXPECT_TRUE(read.recording->complete) << text;
  std::vector<Record> records(read.recording->records.begin(), read.recording->records.end());
  for (Record& record : records) record.line = 0;
  return records;
}

Record at(Record record, std::int64_t atMs) {
  record.atMs = atMs;
  return record;
}

TEST(ForcedExitTest, AGameEndedAtAnyPointLeavesAWholeRecordingWithThatStatus) {
  const Answer none = Answer::typed("");
  struct Case {
    const char* name;
    std::function<void(Recorder&)> play;
    int status;
    std::vector<Record> records;  // what the file holds after the forced end
  };
  const std::vector<Case> cases = {
      {"before any answer", [](Recorder&) {}, 0, {Record::closed(1), Record::ended(0)}},
      {"after a key",
       [](Recorder& r) { r.answered(Answer::typed("a"), 40); },
       0,
       {at(Record::of(Answer::typed("a")), 40), at(Record::closed(1), 40),
        at(Record::ended(0), 40)}},
      {"in a run of empty polls, which is not written yet",
       [&](Recorder& r) {
         r.answered(Answer::clock(5), 10);
         for (int i = 0; i < 3; ++i) r.answered(none, 20 + i);
       },
       1,
       {at(Record::of(Answer::clock(5)), 10),
        [&] {
          Record run = at(Record::of(none), 22);
          run.repeats = 3;
          return run;
        }(),
        at(Record::closed(1), 22), at(Record::ended(1), 22)}},
      {"after the close it saw",
       [](Recorder& r) {
         r.answered(Answer::hit(7), 30);
         r.callBegins();
         r.callBegins();
         r.closeSeen(35);
       },
       0,
       {at(Record::of(Answer::hit(7)), 30), at(Record::closed(2), 35), at(Record::ended(0), 35)}},
      {"after its end: nothing is added", [](Recorder& r) { r.finish(3); }, 0, {Record::ended(3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file;
    const int fd = open(file.path().c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    DescriptorSink out(fd);
    ForcedExitTail tail;
    tail.arm(fd, "ravenmoor: the recording could not be written whole: ", 1);
    Recorder recorder(out, kHeader, &tail);
    c.play(recorder);
    Pipe messages;
    EXPECT_EQ(tail.writeForExit(c.status, messages.write), c.status);
    EXPECT_EQ(drain(messages.read), "");
    EXPECT_EQ(wholeRecords(file.contents()), c.records);
  }
}

TEST(ForcedExitTest, AFileThatCannotBeMadeWholeIsSaidAndGivesTheCutStatus) {
  struct Case {
    const char* name;
    const char* path;       // the recording's file
    bool closedUnderneath;  // its descriptor gone before the forced end
    int cutStatus;
    int status;
    int endsWith;
    std::string said;  // after the cut line
  };
  const Case cases[] = {
      {"a full disk from the start", "/dev/full", false, 1, 0, 1, "No space left on device"},
      {"a kept game on a full disk: the status stays", "/dev/full", false, 0, 0, 0,
       "No space left on device"},
      {"a failing status stays as it is", "/dev/full", false, 1, 4, 4, "No space left on device"},
      {"the last write refused", nullptr, true, 1, 0, 1, "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file;
    const int fd = open(c.path != nullptr ? c.path : file.path().c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::optional<DescriptorSink> out(fd);
    ForcedExitTail tail;
    tail.arm(fd, "ravenmoor: the recording F could not be written whole: ", c.cutStatus);
    Recorder recorder(*out, kHeader, &tail);
    recorder.answered(Answer::typed("a"), 10);
    Pipe messages;
    if (c.closedUnderneath) out.reset();
    EXPECT_EQ(tail.writeForExit(c.status, messages.write), c.endsWith);
    EXPECT_EQ(drain(messages.read),
              "ravenmoor: the recording F could not be written whole: " + c.said + "\n");
  }
}

TEST(ForcedExitTest, TheLineIsDroppedRatherThanWaitedForWhenStandardErrorTakesNothing) {
  Pipe messages;
  // Full, as a terminal that stopped reading is.
  fcntl(messages.write, F_SETFL, O_NONBLOCK);
  const std::string block(4096, 'x');
  while (write(messages.write, block.data(), block.size()) > 0) {
  }
  fcntl(messages.write, F_SETFL, 0);
  const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  DescriptorSink out(fd);
  ForcedExitTail tail;
  tail.arm(fd, "ravenmoor: the recording F could not be written whole: ", 1);
  Recorder recorder(out, kHeader, &tail);
  EXPECT_EQ(tail.writeForExit(0, messages.write), 1);
  EXPECT_EQ(fcntl(messages.write, F_GETFL) & O_NONBLOCK, 0) << "the descriptor's mode changed";
}

TEST(ForcedExitDeathTest, TheProcessEndsWithTheStatusOnceItsRecordingIsWhole) {
  // Forked where it stands, so the child writes the file this test made and reads afterwards.
  GTEST_FLAG_SET(death_test_style, "fast");
  struct Case {
    const char* name;
    const char* path;  // nullptr: a file of the test's own
    int exitStatus;
    const char* said;
  };
  const Case cases[] = {
      {"a recording made whole", nullptr, 0, "^$"},
      {"a recording that cannot be", "/dev/full", 1,
       "^ravenmoor: the recording F could not be written whole: No space left on device\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file;
    EXPECT_EXIT(
        {
          const int fd =
              open(c.path != nullptr ? c.path : file.path().c_str(), O_WRONLY | O_CLOEXEC);
          DescriptorSink out(fd);
          ForcedExitTail& tail = ForcedExitTail::ofThisProcess();
          tail.arm(fd, "ravenmoor: the recording F could not be written whole: ", 1);
          Recorder recorder(out, kHeader, &tail);
          recorder.answered(Answer::hit(9), 5);
          forcedExit(0);
        },
        ::testing::ExitedWithCode(c.exitStatus), c.said);
    if (c.path == nullptr) {
      EXPECT_EQ(wholeRecords(file.contents()),
                (std::vector<Record>{at(Record::of(Answer::hit(9)), 5), at(Record::closed(1), 5),
                                     at(Record::ended(0), 5)}));
    }
  }
}

// The game thread records as fast as it can while another thread ends the process: whenever that
// comes, the file is whole, and nothing the game thread writes afterwards lands in it.
TEST(ForcedExitTest, AForcedEndWhileTheGameThreadWritesLeavesAWholeRecording) {
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempFile file;
    const int fd = open(file.path().c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    DescriptorSink out(fd);
    ForcedExitTail tail;
    tail.arm(fd, "cut: ", 1);
    Recorder recorder(out, kHeader, &tail);
    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};
    std::thread game([&] {
      for (int i = 0; !stop.load(); ++i) {
        recorder.callBegins();
        recorder.answered(i % 3 == 0 ? Answer::typed("k") : Answer::typed(""), i);
        answers.store(i + 1);
      }
    });
    while (answers.load() < round % 50) std::this_thread::yield();
    // However long a loaded machine keeps the game thread from finishing its write, the file is
    // whole: only the wait's outcome is under test here, not its limit.
    constexpr long kLongEnoughForAnyLoadNs = 30'000'000'000L;
    EXPECT_EQ(tail.writeForExit(0, STDERR_FILENO, kLongEnoughForAnyLoadNs), 0);
    const std::size_t lengthAtExit = file.contents().size();
    // Time for a write that should not happen.
    while (answers.load() < round % 50 + 20) std::this_thread::yield();
    stop.store(true);
    game.join();
    const std::string contents = file.contents();
    EXPECT_EQ(contents.size(), lengthAtExit) << "written after the forced end";
    const std::vector<Record> records = wholeRecords(contents);
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[records.size() - 2].kind, RecordKind::close);
  }
}

}  // namespace
}  // namespace ravenmoor
