#include "xvfb_server.hpp"

#include <signal.h>

#include <chrono>

namespace ravenmoor::e2e {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
// The descriptor on which Xvfb tells the number of the display it chose, once it accepts clients.
constexpr int kDisplayNumberFd = 3;
constexpr std::chrono::seconds kStartLimit{10};

}  // namespace

XvfbServer::XvfbServer(const std::string& screen) {
  Pipe displayNumber;
  ChildSetup setup;
  setup.arguments = {kXvfb,       "-displayfd", std::to_string(kDisplayNumberFd),
                     "-screen",   "0",          screen,
                     "-nolisten", "tcp"};
  setup.descriptors = {{displayNumber.writeEnd, kDisplayNumberFd}};
  setup.silenceOutput = true;
  process_ = std::make_unique<ChildProcess>(setup);
  displayNumber.closeWriteEnd();
  std::string number = displayNumber.read(kStartLimit, '\n');
  if (number.empty() || number.back() != '\n') return;
  number.pop_back();
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  process_->signal(SIGTERM);
  // The destructor of the process kills what did not end by itself.
  process_->waitForExit(std::chrono::seconds(2));
}

}  // namespace ravenmoor::e2e
