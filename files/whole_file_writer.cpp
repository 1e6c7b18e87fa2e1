#include "files/whole_file_writer.hpp"

#include <atomic>

#include "files/file_handle.hpp"

namespace ravenmoor {

namespace {

// Temporary names differ between processes by the process number and within one by this count.
std::atomic<unsigned> temporaryCount{0};

// Long enough to say whose file it is, short enough that the suffix still fits in a file name.
constexpr std::size_t kLongestNamePart = 160;
constexpr int kNameAttempts = 100;

std::string folderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of(folderSeparators());
  if (separator == std::string::npos) return "";
  return path.substr(0, separator + 1);
}

std::string nameOf(const std::string& path) {
  const std::size_t separator = path.find_last_of(folderSeparators());
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

// A link is followed, so the file it points to is replaced and the link stays a link.
WholeFileWriter::WholeFileWriter(const std::string& target, ExistingFile existing)
    : target_(linkTarget(target)), existing_(existing) {
  // The target's name decides, not the temporary one's: a device's name is no file's.
  if (std::string reserved = reservedNameReason(target_); !reserved.empty()) {
    failure_ = std::move(reserved);
    return;
  }
  const std::string prefix = folderOf(target_) + "." + nameOf(target_).substr(0, kLongestNamePart) +
                             "." + std::to_string(processNumber()) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = prefix + std::to_string(temporaryCount++) + ".part";
    bool nameTaken = false;
    failure_.clear();
    FileHandle file = FileHandle::createNew(candidate, failure_, &nameTaken);
    if (file.isOpen()) {
      temporary_ = candidate;
      stream_ = std::make_unique<DescriptorStream>(std::move(file));
      return;
    }
    if (!nameTaken) break;
  }
}

WholeFileWriter::~WholeFileWriter() { removeTemporary(); }

void WholeFileWriter::removeTemporary() {
  stream_.reset();
  if (!temporary_.empty()) removeFile(temporary_);
  temporary_.clear();
}

bool WholeFileWriter::commit() {
  if (!stream_) return false;
  stream_->flush();
  // On the disk before it takes the name: a crash then leaves the old file, never an empty one.
  if (stream_->failure().empty()) stream_->handle().flushToDisk(failure_);
  if (!stream_->close() && failure_.empty()) failure_ = stream_->failure();
  if (failure_.empty() && existing_ == ExistingFile::replace) {
    // Only a file is ever replaced: never a device, a folder or whatever else has the name.
    const FileKind kind = statusOf(target_, LinkRule::doNotFollow).kind;
    if (kind != FileKind::missing && kind != FileKind::regular) {
      failure_ = "it is not a regular file";
    }
  }
  if (failure_.empty()) {
    const bool renamed = existing_ == ExistingFile::replace
                             ? renameReplacing(temporary_, target_, failure_)
                             : renameWithoutReplacing(temporary_, target_, failure_);
    if (renamed) temporary_.clear();
  }
  removeTemporary();
  return failure_.empty();
}

}  // namespace ravenmoor
