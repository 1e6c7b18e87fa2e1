/*
 * Turns a path into a locked, empty regular file behind a sink, or into null with a reason. open
 * tries to create the file first and turns to one already there only if replacing is allowed; then
 * come the kind check, the lock and the emptying, in that order. Whether the file was created here
 * is remembered, because discard depends on it.
 */
#include "recordings/recording_output.hpp"

#include <utility>

namespace ravenmoor {

RecordingOutput::RecordingOutput(std::string path, FileHandle file, bool made)
    : path_(std::move(path)), sink_(std::move(file)), made_(made) {}

std::unique_ptr<RecordingOutput> RecordingOutput::open(const std::string& path,
                                                       ExistingFile existing, std::string& whyNot,
                                                       bool* nameTaken) {
  // Never emptied on opening: another game may hold the file, and its recording must survive
  // this attempt.
  bool taken = false;
  FileHandle file = FileHandle::createNew(path, whyNot, &taken);
  const bool made = file.isOpen();
  if (!made && taken && existing == ExistingFile::replace) {
    // A device is not even opened: opening some of them does something.
    const FileKind kind = statusOf(path, LinkRule::follow).kind;
    if (kind != FileKind::missing && kind != FileKind::regular) {
      whyNot = "it is not a regular file";
      return nullptr;
    }
    whyNot.clear();
    file = FileHandle::openToWrite(path, whyNot);
    // From here a failure is about opening the file, so the name is not reported as taken.
    taken = false;
  }
  if (!file.isOpen()) {
    if (nameTaken != nullptr) *nameTaken = taken;
    return nullptr;
  }
  // Asked of the open handle, since the path may have come to name something else after the check
  // above.
  if (file.status().kind != FileKind::regular) {
    whyNot = "it is not a regular file";
    return nullptr;
  }
  switch (file.tryLock(LockMode::exclusive, whyNot)) {
    case LockOutcome::locked:
      break;
    case LockOutcome::heldElsewhere:
      whyNot = "another game is recording into it";
      return nullptr;
    case LockOutcome::failed:
      return nullptr;
  }
  if (!made && !file.empty(whyNot)) return nullptr;
  return std::unique_ptr<RecordingOutput>(new RecordingOutput(path, std::move(file), made));
}

void RecordingOutput::discard() {
  // Closed before removal, as Windows can refuse to delete an open file.
  sink_.close();
  if (made_) removeFile(path_);
}

}  // namespace ravenmoor
