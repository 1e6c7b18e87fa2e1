#include "hosts/terminal/terminal_title.hpp"

#include <curses.h>
#include <term.h>

#include <utility>

namespace ravenmoor {
namespace {

// xterm's title stack: push and pop both the window's and the icon's title.
constexpr std::string_view kPushTitle = "\x1b[22;0t";
constexpr std::string_view kPopTitle = "\x1b[23;0t";
// xterm's own way to set the window's title, for entries without a status line.
constexpr std::string_view kXtermTitleStart = "\x1b]2;";
constexpr std::string_view kXtermTitleEnd = "\x07";

std::string stringOf(const char* capability) {
  const char* value = tigetstr(const_cast<char*>(capability));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

}  // namespace

TerminalTitleCapabilities titleCapabilitiesHere() {
  TerminalTitleCapabilities capabilities;
  // tsl goes to a column of the status line; a title has only one, the first.
  if (const std::string toStatusLine = stringOf("tsl"); !toStatusLine.empty()) {
    capabilities.toStatusLine = tiparm(toStatusLine.c_str(), 0);
  }
  capabilities.fromStatusLine = stringOf("fsl");
  capabilities.disableStatusLine = stringOf("dsl");
  capabilities.speaksXterm = tigetflag(const_cast<char*>("XT")) > 0;
  return capabilities;
}

TerminalTitleSequences::TerminalTitleSequences(TerminalTitleCapabilities capabilities)
    : capabilities_(std::move(capabilities)) {}

bool TerminalTitleSequences::canShow() const {
  const bool statusLine =
      !capabilities_.toStatusLine.empty() && !capabilities_.fromStatusLine.empty();
  return statusLine || capabilities_.speaksXterm;
}

std::string TerminalTitleSequences::keep() const {
  return canShow() && capabilities_.speaksXterm ? std::string(kPushTitle) : std::string();
}

std::string TerminalTitleSequences::show(std::string_view text) const {
  if (!capabilities_.toStatusLine.empty() && !capabilities_.fromStatusLine.empty()) {
    return capabilities_.toStatusLine + std::string(text) + capabilities_.fromStatusLine;
  }
  if (capabilities_.speaksXterm) {
    return std::string(kXtermTitleStart) + std::string(text) + std::string(kXtermTitleEnd);
  }
  return {};
}

std::string TerminalTitleSequences::giveBack() const {
  if (!canShow()) return {};
  if (capabilities_.speaksXterm) return std::string(kPopTitle);
  // No stack to give the old title back from: the empty status line is the nearest to it.
  return capabilities_.disableStatusLine;
}

}  // namespace ravenmoor
