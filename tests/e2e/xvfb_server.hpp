// A private X server for one test: Xvfb on a display number it picks itself, ready to accept
// connections when the constructor returns, and gone when the object is destroyed.
#pragma once

#include <memory>
#include <string>

#include "child_process.hpp"

namespace ravenmoor::e2e {

class XvfbServer {
 public:
  // screen: the screen's size and depth, as Xvfb's -screen takes it ("2048x1536x24").
  explicit XvfbServer(const std::string& screen = "1024x768x24");
  ~XvfbServer();

  bool ready() const { return !display_.empty(); }
  // The value for DISPLAY, such as ":3"; empty when the server did not start.
  const std::string& display() const { return display_; }
  // The server's process.
  pid_t pid() const { return process_->pid(); }
  // Sends signal to the server while it runs: SIGSTOP freezes it, SIGKILL makes it die.
  void signal(int signalNumber) { process_->signal(signalNumber); }

 private:
  std::unique_ptr<ChildProcess> process_;
  std::string display_;
};

}  // namespace ravenmoor::e2e
