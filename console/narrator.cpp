#include "console/narrator.hpp"

#include <algorithm>
#include <cstdio>

namespace ravenmoor {
namespace {

// The whole minutes from nine down, then the last half minute and the last ten seconds: the
// moments worth a line of their own. The first reading (ten minutes) is not one of them.
constexpr std::array kAnnouncedSeconds{540, 480, 420, 360, 300, 240, 180, 120, 60, 30, 10};

std::string announcementOf(int seconds) {
  if (seconds == 60) return "1 minute left";
  if (seconds > 60) return std::to_string(seconds / 60) + " minutes left";
  return std::to_string(seconds) + " seconds left";
}

char printable(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 32 && code <= 126 ? c : '?';
}

// Trims blanks at both ends and makes each run of blanks inside one space.
std::string collapsed(const std::string& text) {
  std::string out;
  bool blankPending = false;
  for (const char c : text) {
    if (c == ' ') {
      blankPending = !out.empty();
      continue;
    }
    if (blankPending) out += ' ';
    blankPending = false;
    out += c;
  }
  return out;
}

bool asksForKey(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower.find("press any key") != std::string::npos;
}

}  // namespace

std::string textOf(const Picture& picture, const CellSpan& span) {
  std::string text;
  for (int column = span.firstColumn; column <= span.lastColumn; ++column) {
    text +=
        picture.cells[std::size_t(span.row - 1) * kTextColumns + std::size_t(column - 1)].character;
  }
  return text;
}

std::optional<double> Narrator::countdownSeconds(const std::string& text) {
  int minutes = 0;
  double seconds = 0;
  char colon = 0;
  int consumed = 0;
  if (std::sscanf(text.c_str(), " %d%c%lf%n", &minutes, &colon, &seconds, &consumed) != 3 ||
      colon != ':' || text.find_first_not_of(' ', std::size_t(consumed)) != std::string::npos) {
    return std::nullopt;
  }
  return minutes * 60.0 + (minutes < 0 ? -seconds : seconds);
}

std::string Narrator::presented(const Picture& picture) {
  latest_ = picture;
  return say(picture);
}

std::string Narrator::refreshed(const Picture& picture) {
  latest_ = picture;
  // Enter ends the typed line at once, whatever the screen shows meanwhile.
  if (typedLine_ && (!picture.inputCursor || picture.typedLine != *typedLine_)) {
    return endTypedLine();
  }
  return {};
}

std::string Narrator::keyWaitBegan() {
  if (!latest_) return {};
  std::string out = say(*latest_);
  if (latest_->inputCursor) return out;
  for (int row = 1; row <= kTextRows; ++row) {
    if (asksForKey(rowText(*latest_, row))) return out;
  }
  return out + startLine() + "Press a key.\n";
}

std::string Narrator::finish() {
  std::string out = latest_ ? say(*latest_) : std::string();
  if (typedLine_) out += endTypedLine();
  if (midLine_) out += "\n";
  midLine_ = false;
  return out;
}

std::string Narrator::say(const Picture& picture) {
  if (picture.cells.size() != std::size_t(kTextCells)) return {};
  std::string out;
  if (typedLine_ && (!picture.inputCursor || picture.typedLine != *typedLine_)) {
    out += endTypedLine();
  }
  out += rowsOf(picture, picture.inputCursor ? picture.inputCursor->row : 0);
  out += countdownLines(picture);
  if (picture.inputCursor) out += inputLine(picture);
  return out;
}

std::optional<CellSpan> Narrator::countdownPlace(const Picture& picture) const {
  if (picture.liveRegion) return picture.liveRegion;
  if (lastLiveRegion_ && countdownSeconds(textOf(picture, *lastLiveRegion_))) {
    return lastLiveRegion_;
  }
  return std::nullopt;
}

std::string Narrator::rowText(const Picture& picture, int row) const {
  // The countdown's place is left out only while a countdown stands there: other screens have
  // their own text in it.
  const std::optional<CellSpan> countdown = countdownPlace(picture);
  const bool countdownRow = countdown && row == countdown->row;
  std::string text(kTextColumns, ' ');
  for (int column = 1; column <= kTextColumns; ++column) {
    const bool inCountdown =
        countdownRow && column >= countdown->firstColumn && column <= countdown->lastColumn;
    if (inCountdown) continue;
    text[std::size_t(column - 1)] = printable(
        picture.cells[std::size_t(row - 1) * kTextColumns + std::size_t(column - 1)].character);
  }
  return collapsed(text);
}

std::string Narrator::rowsOf(const Picture& picture, int inputRow) {
  std::array<std::string, kTextRows + 1> texts;
  bool newScreen = false;
  for (int row = 1; row <= kTextRows; ++row) {
    if (row == inputRow) continue;
    texts[std::size_t(row)] = rowText(picture, row);
    // Lines only ever appear below what is there; text overwritten or wiped is a new screen.
    const std::string& said = said_[std::size_t(row)];
    if (!said.empty() && texts[std::size_t(row)] != said) newScreen = true;
  }
  // A host that shows a screen at a time replaces what it shows at the mark, so the new screen is
  // said whole, rows that stayed as they were included.
  const bool marked = marksNewScreens_ && newScreen;
  std::string lines;
  for (int row = 1; row <= kTextRows; ++row) {
    if (row == inputRow) continue;
    std::string& text = texts[std::size_t(row)];
    if (!marked && text == said_[std::size_t(row)]) continue;
    if (!text.empty()) lines += text + "\n";
    said_[std::size_t(row)] = std::move(text);
  }
  if (lines.empty() && !marked) return {};
  return startLine() + (marked ? "\f" : "") + lines;
}

std::string Narrator::countdownLines(const Picture& picture) {
  if (!picture.liveRegion) return {};
  lastLiveRegion_ = picture.liveRegion;
  const std::optional<double> secondsLeft = countdownSeconds(textOf(picture, *picture.liveRegion));
  // The time runs on unseen between command inputs; the next countdown is measured against the
  // last one.
  if (!secondsLeft) return {};
  std::string out;
  if (lastSecondsLeft_) {
    // After a long time away from the countdown only the latest mark crossed is worth saying.
    std::optional<int> crossed;
    for (const int mark : kAnnouncedSeconds) {
      if (*lastSecondsLeft_ > mark && *secondsLeft <= mark) crossed = mark;
    }
    if (crossed) out = startLine() + announcementOf(*crossed) + "\n";
  }
  lastSecondsLeft_ = secondsLeft;
  return out;
}

std::string Narrator::inputLine(const Picture& picture) {
  const CellPosition cursor = *picture.inputCursor;
  std::string line;
  for (int column = 1; column < cursor.column; ++column) {
    line += printable(
        picture.cells[std::size_t(cursor.row - 1) * kTextColumns + std::size_t(column - 1)]
            .character);
  }
  const bool sameLine = typedLine_ && *typedLine_ == picture.typedLine && typedRow_ == cursor.row;
  if (!sameLine || interrupted_) {
    std::string out = startLine() + line;
    typedLine_ = picture.typedLine;
    typedRow_ = cursor.row;
    echoed_ = line;
    interrupted_ = false;
    midLine_ = !line.empty();
    return out;
  }
  std::size_t kept = 0;
  while (kept < echoed_.size() && kept < line.size() && echoed_[kept] == line[kept]) ++kept;
  std::string out;
  for (std::size_t i = kept; i < echoed_.size(); ++i) out += "\b \b";
  out += line.substr(kept);
  echoed_ = line;
  midLine_ = !line.empty();
  return out;
}

std::string Narrator::endTypedLine() {
  said_[std::size_t(typedRow_)] = collapsed(echoed_);
  typedLine_.reset();
  echoed_.clear();
  interrupted_ = false;
  if (!midLine_) return {};
  midLine_ = false;
  return "\n";
}

std::string Narrator::startLine() {
  if (!midLine_) return {};
  midLine_ = false;
  if (typedLine_) interrupted_ = true;
  return "\n";
}

}  // namespace ravenmoor
