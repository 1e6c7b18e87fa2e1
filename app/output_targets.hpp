// The files a run is asked to write (a recording, a screenshot, a cast), looked at before any
// window opens: none may replace a file unless the player said so, none ever the recording being
// replayed, and nothing that is not a plain file. Main thread.
#pragma once

#include <string>

#include "files/existing_file.hpp"

namespace ravenmoor {

// Why target may not be written, in a line naming target; empty when it may. replayedFile: the
// recording this run reads, or empty.
std::string outputRefusal(const std::string& target, ExistingFile existing,
                          const std::string& replayedFile);

}  // namespace ravenmoor
