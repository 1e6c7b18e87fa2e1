#include "app/output_targets.hpp"

#include <sys/stat.h>

#include "console/printable_text.hpp"

namespace ravenmoor {

namespace {

// The same file whatever the path: another name, a hard link or a symbolic one.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string outputRefusal(const std::string& target, ExistingFile existing,
                          const std::string& replayedFile) {
  const std::string shown = printable(target);
  struct stat status {};
  if (stat(target.c_str(), &status) != 0) {
    // A link to nothing would make a file somewhere else than the player named.
    struct stat link {};
    if (lstat(target.c_str(), &link) == 0) return shown + " is a link to nothing";
    // Nothing there, or nothing that can be looked at: the write says what is wrong.
    return {};
  }
  struct stat replayed {};
  if (!replayedFile.empty() && stat(replayedFile.c_str(), &replayed) == 0 &&
      sameFile(status, replayed)) {
    return shown + " is the recording being replayed";
  }
  if (!S_ISREG(status.st_mode)) return shown + " exists and is not a regular file";
  if (existing == ExistingFile::keep) {
    return shown + " already exists (--overwrite replaces it)";
  }
  return {};
}

}  // namespace ravenmoor
