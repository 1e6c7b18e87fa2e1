// The command line as UTF-8. Windows hands main its arguments in the local code page, in which a
// file name such as "Þórsmörk.jsonl" may have no spelling at all; the wide command line has
// every letter. Main thread.
#pragma once

#include <string>
#include <vector>

namespace ravenmoor {

// The program's arguments, the program's name first, each as UTF-8; empty when the system
// cannot give them.
std::vector<std::string> utf8Arguments();

}  // namespace ravenmoor
