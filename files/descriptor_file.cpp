/*
 * The string failure_ is both the error text and the state: once set, write skips the descriptor,
 * while close still releases it.
 */
#include "files/descriptor_file.hpp"

namespace ravenmoor {

bool DescriptorFile::write(std::string_view bytes) {
  if (failure_.empty() && !bytes.empty()) file_.write(bytes, failure_);
  return failure_.empty();
}

bool DescriptorFile::close() {
  std::string whyNot;
  if (!file_.close(whyNot) && failure_.empty()) failure_ = whyNot;
  return failure_.empty();
}

}  // namespace ravenmoor
