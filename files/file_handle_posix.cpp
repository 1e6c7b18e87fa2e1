// The file calls of POSIX systems (Linux, and the page's emulated file system).
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/file_handle.hpp"

namespace ravenmoor {

namespace {

// Reads errno, so call it straight after the failed call, before another one can change it.
std::string systemReason() { return std::strerror(errno); }

FileKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::regular;
  if (S_ISDIR(mode)) return FileKind::folder;
  if (S_ISLNK(mode)) return FileKind::link;
  if (S_ISFIFO(mode)) return FileKind::pipe;
  if (S_ISSOCK(mode)) return FileKind::socket;
  return FileKind::device;
}

FileStatus statusFrom(const struct stat& status) {
  FileStatus result;
  result.kind = kindOf(status.st_mode);
  result.size = static_cast<long long>(status.st_size);
#if defined(__APPLE__)
  const timespec& modified = status.st_mtimespec;
#else
  const timespec& modified = status.st_mtim;
#endif
  // Seconds and the nanoseconds within them become one number: 2 s and 5 ns give 2,000,000,005.
  result.modifiedNs = static_cast<long long>(modified.tv_sec) * 1'000'000'000LL + modified.tv_nsec;
  // An inode number is unique only within its device, so sameFileAs needs both values.
  result.volume = static_cast<std::uint64_t>(status.st_dev);
  result.index = static_cast<std::uint64_t>(status.st_ino);
  return result;
}

}  // namespace

void FileHandle::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

bool FileHandle::close(std::string& whyNot) {
  if (descriptor_ < 0) return true;
  const bool closed = ::close(descriptor_) == 0;
  // Forgotten even when the close failed: on Linux the number is already free by then, and closing
  // it again could hit a file opened since.
  descriptor_ = -1;
  if (!closed) whyNot = systemReason();
  return closed;
}

FileHandle FileHandle::createNew(const std::string& path, std::string& whyNot, bool* nameTaken) {
  // 0666: the finished file gets the permissions any new file of the player's gets. O_NONBLOCK
  // and O_NOCTTY matter only for what exists, which O_EXCL refuses; O_NOFOLLOW refuses a link.
  const int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
  // A link counts as a taken name too, even a dangling one, because O_EXCL does not follow it.
  if (nameTaken != nullptr) *nameTaken = descriptor < 0 && errno == EEXIST;
  if (descriptor < 0) whyNot = systemReason();
  return FileHandle(descriptor);
}

FileHandle FileHandle::openToWrite(const std::string& path, std::string& whyNot) {
  // Never O_TRUNC: another game may hold the file. O_NONBLOCK: a pipe with no reader fails at
  // once rather than being waited on; the caller refuses anything but a regular file.
  FileHandle file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.isOpen()) {
    whyNot = systemReason();
    return file;
  }
  // Only the open had to avoid waiting. For a regular file the flag is cleared again, with the
  // other status flags read first and kept; anything else leaves here still non-blocking.
  if (file.status().kind == FileKind::regular) {
    fcntl(file.descriptor_, F_SETFL, fcntl(file.descriptor_, F_GETFL) & ~O_NONBLOCK);
  }
  return file;
}

FileHandle FileHandle::openToRead(const std::string& path, LinkRule links, std::string& whyNot) {
  // O_NONBLOCK stays set on the open file until awaitData clears it. O_NOFOLLOW looks only at the
  // last part of the path, so links among the folders above are still followed.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                    (links == LinkRule::doNotFollow ? O_NOFOLLOW : 0);
  FileHandle file(::open(path.c_str(), flags));
  if (!file.isOpen()) whyNot = systemReason();
  return file;
}

FileStatus FileHandle::status() const {
  struct stat status {};
  // When the system cannot answer, as for a closed handle's -1, the result is the default status,
  // whose kind is missing.
  if (fstat(descriptor_, &status) != 0) return {};
  return statusFrom(status);
}

LockOutcome FileHandle::tryLock(LockMode mode, std::string& whyNot) const {
  if (flock(descriptor_, (mode == LockMode::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
    return LockOutcome::locked;
  }
  // A conflicting lock is an expected answer rather than an error, so whyNot is left alone.
  if (errno == EWOULDBLOCK) return LockOutcome::heldElsewhere;
  whyNot = systemReason();
  return LockOutcome::failed;
}

bool FileHandle::write(std::string_view bytes, std::string& whyNot) const {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    // Interrupted before any byte went out, so the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    // Zero counts as failure, since retrying without progress could loop forever; errno says
    // nothing then, hence the fixed text.
    if (written <= 0) {
      whyNot = written < 0 ? systemReason() : "nothing could be written";
      return false;
    }
    // A write may take only part: if 4 of 10 bytes went out, the next round offers the remaining
    // 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

long long FileHandle::read(char* bytes, std::size_t size, std::string& whyNot) const {
  for (;;) {
    const ssize_t count = ::read(descriptor_, bytes, size);
    if (count >= 0) return count;
    if (errno == EINTR) continue;
    whyNot = systemReason();
    return -1;
  }
}

bool FileHandle::empty(std::string& whyNot) const {
  // Changes the length only; the position where the next write lands stays where it was.
  if (ftruncate(descriptor_, 0) == 0) return true;
  whyNot = systemReason();
  return false;
}

bool FileHandle::flushToDisk(std::string& whyNot) const {
  if (fsync(descriptor_) == 0) return true;
  whyNot = systemReason();
  return false;
}

bool FileHandle::awaitData(std::string& whyNot) const {
  if (fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK) != 0) {
    whyNot = systemReason();
    return false;
  }
  // With the flag cleared, reads of other kinds need no further preparation.
  if (status().kind != FileKind::pipe) return true;
  // A pipe whose writer has not opened it yet would otherwise read as empty.
  pollfd ready{descriptor_, POLLIN, 0};
  for (;;) {
    // No time limit. A writer that has gone also ends the wait, and the read that follows then
    // returns 0.
    if (poll(&ready, 1, -1) >= 0) return true;
    if (errno != EINTR) break;
  }
  whyNot = systemReason();
  return false;
}

FileStatus statusOf(const std::string& path, LinkRule links, std::string* whyNot) {
  struct stat status {};
  const int looked =
      links == LinkRule::follow ? stat(path.c_str(), &status) : lstat(path.c_str(), &status);
  if (looked != 0) {
    if (whyNot != nullptr) *whyNot = systemReason();
    return {};
  }
  return statusFrom(status);
}

bool renameReplacing(const std::string& from, const std::string& to, std::string& whyNot) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  whyNot = systemReason();
  return false;
}

bool renameWithoutReplacing(const std::string& from, const std::string& to, std::string& whyNot) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these two errors mean the flag or the call is not supported and lead to the link below.
  // Others, such as EEXIST for a taken name, are final.
  if (errno != EINVAL && errno != ENOSYS) {
    whyNot = systemReason();
    return false;
  }
#endif
  // A file system without that kind of rename: a second link fails just as safely on a taken name.
  if (link(from.c_str(), to.c_str()) != 0) {
    whyNot = systemReason();
    return false;
  }
  // Between link and unlink the file has both names, so it is never without one.
  unlink(from.c_str());
  return true;
}

bool removeFile(const std::string& path) { return unlink(path.c_str()) == 0; }

std::string linkTarget(const std::string& path) {
  struct stat status {};
  // lstat looks at the link itself; stat would report what it points to, and no link would be
  // recognised.
  if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char resolved[PATH_MAX];
  // Follows a chain of links to its end and makes the path absolute. It fails when the target does
  // not exist, which is why a dangling link gives back path.
  if (realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

bool makeFolders(const std::filesystem::path& folder, std::string& whyNot) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    // Grows one part at a time, parents first: a/b/c tries a, then a/b, then a/b/c.
    made /= part;
    // EEXIST also comes back when the name belongs to a file, so passing this loop does not prove
    // that the last part is a folder; the stat below settles that.
    if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) continue;
    whyNot = systemReason();
    return false;
  }
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) {
    whyNot = systemReason();
    return false;
  }
  if (!S_ISDIR(status.st_mode)) {
    // The stat succeeded, so errno holds no reason for this case and the code is named directly.
    whyNot = std::strerror(ENOTDIR);
    return false;
  }
  return true;
}

// POSIX systems reserve no file names for devices; those are ordinary entries that status calls
// recognise by kind.
std::string reservedNameReason(const std::string&) { return {}; }

std::string_view folderSeparators() { return "/"; }

unsigned long processNumber() { return static_cast<unsigned long>(getpid()); }

std::string utf8Of(const std::filesystem::path& path) { return path.string(); }

std::filesystem::path pathOfUtf8(const std::string& text) { return text; }

}  // namespace ravenmoor
