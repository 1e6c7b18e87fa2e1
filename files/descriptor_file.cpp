#include "files/descriptor_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ravenmoor {

bool DescriptorFile::write(std::string_view bytes) {
  while (failure_.empty() && !bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failure_ = written < 0 ? std::strerror(errno) : "nothing could be written";
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return failure_.empty();
}

bool DescriptorFile::close() {
  if (descriptor_ < 0) return failure_.empty();
  if (::close(descriptor_) != 0 && failure_.empty()) failure_ = std::strerror(errno);
  descriptor_ = -1;
  return failure_.empty();
}

}  // namespace ravenmoor
