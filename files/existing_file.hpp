// What writing an output file does to a file that already has its name: the player's own files
// are kept unless the player asked for them to be replaced.
#pragma once

namespace ravenmoor {

enum class ExistingFile {
  keep,     // the write fails and the file stays as it was
  replace,  // the new file takes its place
};

}  // namespace ravenmoor
