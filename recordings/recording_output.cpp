#include "recordings/recording_output.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ravenmoor {

RecordingOutput::RecordingOutput(std::string path, int descriptor, bool made)
    : path_(std::move(path)), sink_(descriptor), made_(made) {}

std::unique_ptr<RecordingOutput> RecordingOutput::open(const std::string& path,
                                                       ExistingFile existing, std::string& whyNot,
                                                       bool* nameTaken) {
  // Never O_TRUNC: another game may hold the file, and its recording must survive this attempt.
  // O_NONBLOCK: a pipe with no reader is refused below rather than waited on.
  constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int descriptor = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
  const bool made = descriptor >= 0;
  if (!made && errno == EEXIST && existing == ExistingFile::replace) {
    // A device is not even opened: opening some of them does something.
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      whyNot = "it is not a regular file";
      return nullptr;
    }
    descriptor = ::open(path.c_str(), kFlags);
  }
  if (descriptor < 0) {
    if (nameTaken != nullptr) *nameTaken = errno == EEXIST;
    whyNot = std::strerror(errno);
    return nullptr;
  }
  auto refuse = [&](std::string reason) -> std::unique_ptr<RecordingOutput> {
    ::close(descriptor);
    whyNot = std::move(reason);
    return nullptr;
  };
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return refuse(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return refuse("it is not a regular file");
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    return refuse(errno == EWOULDBLOCK ? "another game is recording into it"
                                       : std::strerror(errno));
  }
  if (!made && ftruncate(descriptor, 0) != 0) return refuse(std::strerror(errno));
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<RecordingOutput>(new RecordingOutput(path, descriptor, made));
}

void RecordingOutput::discard() {
  sink_.close();
  if (made_) unlink(path_.c_str());
}

}  // namespace ravenmoor
