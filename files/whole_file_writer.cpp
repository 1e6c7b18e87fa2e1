#include "files/whole_file_writer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ravenmoor {

namespace {

// Temporary names differ between processes by the process id and within one by this count.
std::atomic<unsigned> temporaryCount{0};

// Long enough to say whose file it is, short enough that the suffix still fits in a file name.
constexpr std::size_t kLongestNamePart = 160;
constexpr int kNameAttempts = 100;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link is followed, so the file it points to is replaced and the link stays a link.
std::string resolvedTarget(const std::string& target) {
  struct stat status {};
  if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return target;
  char resolved[PATH_MAX];
  if (realpath(target.c_str(), resolved) == nullptr) return target;
  return resolved;
}

// Gives temporary the name target without replacing a file that has it.
bool renameWithoutReplacing(const std::string& temporary, const std::string& target) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system without that kind of rename: a second link fails just as safely on a taken name.
  if (link(temporary.c_str(), target.c_str()) != 0) return false;
  unlink(temporary.c_str());
  return true;
}

}  // namespace

WholeFileWriter::WholeFileWriter(const std::string& target, ExistingFile existing)
    : target_(resolvedTarget(target)), existing_(existing) {
  const std::string prefix = folderOf(target_) + "." + nameOf(target_).substr(0, kLongestNamePart) +
                             "." + std::to_string(getpid()) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = prefix + std::to_string(temporaryCount++) + ".part";
    // 0666: the finished file gets the permissions any new file of the player's gets.
    const int descriptor =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor >= 0) {
      temporary_ = candidate;
      stream_ = std::make_unique<DescriptorStream>(descriptor);
      return;
    }
    if (errno != EEXIST) break;
  }
  failure_ = std::strerror(errno);
}

WholeFileWriter::~WholeFileWriter() { removeTemporary(); }

void WholeFileWriter::removeTemporary() {
  stream_.reset();
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool WholeFileWriter::commit() {
  if (!stream_) return false;
  stream_->flush();
  // On the disk before it takes the name: a crash then leaves the old file, never an empty one.
  if (stream_->failure().empty() && fsync(stream_->descriptor()) != 0) {
    failure_ = std::strerror(errno);
  }
  if (!stream_->close() && failure_.empty()) failure_ = stream_->failure();
  struct stat existing {};
  if (failure_.empty() && existing_ == ExistingFile::replace &&
      lstat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    // Only a file is ever replaced: never a device, a folder or whatever else has the name.
    failure_ = "it is not a regular file";
  }
  if (failure_.empty()) {
    const bool renamed = existing_ == ExistingFile::replace
                             ? std::rename(temporary_.c_str(), target_.c_str()) == 0
                             : renameWithoutReplacing(temporary_, target_);
    if (renamed) {
      temporary_.clear();
    } else {
      failure_ = std::strerror(errno);
    }
  }
  removeTemporary();
  return failure_.empty();
}

}  // namespace ravenmoor
