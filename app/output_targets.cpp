#include "app/output_targets.hpp"

#include "console/printable_text.hpp"
#include "files/file_handle.hpp"

namespace ravenmoor {

std::string outputRefusal(const std::string& target, ExistingFile existing,
                          const std::string& replayedFile) {
  const std::string shown = printable(target);
  // A name the system keeps for a device is no file's, whether or not the device is there.
  if (const std::string reserved = reservedNameReason(target); !reserved.empty()) {
    return shown + " is not a file's name: " + reserved;
  }
  const FileStatus status = statusOf(target, LinkRule::follow);
  if (status.kind == FileKind::missing) {
    // A link to nothing would make a file somewhere else than the player named.
    if (statusOf(target, LinkRule::doNotFollow).kind == FileKind::link) {
      return shown + " is a link to nothing";
    }
    // Nothing there, or nothing that can be looked at: the write says what is wrong.
    return {};
  }
  // The same file whatever the path: another name, a hard link or a symbolic one.
  if (!replayedFile.empty() && status.sameFileAs(statusOf(replayedFile, LinkRule::follow))) {
    return shown + " is the recording being replayed";
  }
  if (status.kind != FileKind::regular) return shown + " exists and is not a regular file";
  if (existing == ExistingFile::keep) {
    return shown + " already exists (--overwrite replaces it)";
  }
  return {};
}

}  // namespace ravenmoor
