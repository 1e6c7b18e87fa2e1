// The name that begins each line the program says on standard error ("name: what went wrong").
// Only the program knows what it is called, so it names itself once, at its start, before any
// other thread; the kit and the hosts read the name from then on. Lines said by a host that no
// program named (one run by a test) begin with no name.
#pragma once

#include <string>
#include <string_view>

namespace ravenmoor {

// Main thread, once, before any other thread starts. shownName is shown as given: the caller
// makes it printable.
void nameProgram(std::string_view shownName);

// "name: ", or nothing while the program is unnamed. Any thread; the text stays in place for
// the life of the process, so a signal handler may write it.
const std::string& messagePrefix();

}  // namespace ravenmoor
