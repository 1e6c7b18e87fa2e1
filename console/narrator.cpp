/*
 * Turns successive pictures of the text screen into a stream of plain text, giving out only what
 * has not been said yet. A presented picture is said at once, while a refreshed one is only kept,
 * so that the start of a key wait or the finish can say it. Each row is compared with the text
 * last said in it, then come the live region's words and last the input line, which stays open
 * without a newline while it is typed. The calls share the record of whether the output stands
 * mid-line, and new lines go through startLine, which closes an open one first.
 */
#include "console/narrator.hpp"

namespace ravenmoor {
namespace {

// Cell bytes outside 32 to 126 become '?', so none can be taken for the "\b", "\f" or "\n" that
// the narrator sends itself.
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
      // Blanks before the first character leave nothing pending, and a pending blank at the end is
      // never written: "  a   b " gives "a b".
      blankPending = !out.empty();
      continue;
    }
    if (blankPending) out += ' ';
    blankPending = false;
    out += c;
  }
  return out;
}

bool opensProse(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '"' ||
         c == '\'';
}

bool saidOnceRow(const Picture& picture, int row) {
  const NarrationMarks& marks = picture.marks;
  return marks.saidOnce && marks.saidOnce->contains(row) &&
         !(marks.picture && marks.picture->rows.contains(row));
}

}  // namespace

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
  // An input cursor means a typed line is wanted, not a single key, so no reminder follows.
  if (latest_->inputCursor || latest_->marks.asksForKey) return out;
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
  // The cell lookups below index a full grid, so a picture of another size is not said at all.
  if (picture.cells.size() != std::size_t(kTextCells)) return {};
  std::string out;
  // This comes before the rows: endTypedLine records the finished line as said, so rowsOf does not
  // repeat it.
  if (typedLine_ && (!picture.inputCursor || picture.typedLine != *typedLine_)) {
    out += endTypedLine();
  }
  out += rowsOf(picture, picture.inputCursor ? picture.inputCursor->row : 0);
  out += liveRegionLine(picture);
  if (picture.inputCursor) out += inputLine(picture);
  return out;
}

std::string Narrator::rowText(const Picture& picture, int row) {
  if (const std::optional<SpokenPicture>& drawing = picture.marks.picture;
      drawing && drawing->rows.contains(row)) {
    return row == drawing->rows.firstRow ? collapsed(drawing->spoken) : std::string();
  }
  const std::optional<CellSpan>& live = picture.liveRegion;
  std::string text(kTextColumns, ' ');
  for (int column = 1; column <= kTextColumns; ++column) {
    // The live region's cells stay blank here, so a change in them alone never makes the row count
    // as new.
    if (live && row == live->row && column >= live->firstColumn && column <= live->lastColumn) {
      continue;
    }
    text[std::size_t(column - 1)] = printable(
        picture.cells[std::size_t(row - 1) * kTextColumns + std::size_t(column - 1)].character);
  }
  return collapsed(text);
}

bool Narrator::proseRow(const Picture& picture, int row) {
  const NarrationMarks& marks = picture.marks;
  if ((marks.picture && marks.picture->rows.contains(row)) ||
      (marks.saidOnce && marks.saidOnce->contains(row)) ||
      (picture.liveRegion && picture.liveRegion->row == row)) {
    return false;
  }
  std::string text;
  for (int column = 1; column <= kTextColumns; ++column) {
    text += picture.cells[std::size_t(row - 1) * kTextColumns + std::size_t(column - 1)].character;
  }
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos || !opensProse(text[0])) return false;
  // Two blanks in a row suggest columns: "Gold  12" is not prose, "You have 12 gold" is.
  return text.substr(0, last).find("  ") == std::string::npos;
}

std::string Narrator::rowsOf(const Picture& picture, int inputRow) {
  std::array<std::string, kTextRows + 1> texts;
  bool newScreen = false;
  for (int row = 1; row <= kTextRows; ++row) {
    if (row == inputRow) continue;
    texts[std::size_t(row)] = rowText(picture, row);
    // Lines only ever appear below what is there; text overwritten or wiped is a new screen.
    const std::string& said = said_[std::size_t(row)];
    // A row that was empty may fill without starting a new screen.
    if (!said.empty() && texts[std::size_t(row)] != said) newScreen = true;
  }
  // A host that shows a screen at a time replaces what it shows at the mark, so the new screen is
  // said whole, rows that stayed as they were included.
  const bool marked = form_.marksNewScreens && newScreen;
  const std::optional<SpokenPicture>& drawing = picture.marks.picture;
  // A picture drawn anew is told anew, even when it looks as it did.
  const bool newDrawing = drawing && drawing->drawing != pictureTold_;
  std::string lines;
  int proseSaidLast = -1;  // the row of prose said just before, which a paragraph continues
  for (int row = 1; row <= kTextRows; ++row) {
    if (row == inputRow) continue;
    std::string& text = texts[std::size_t(row)];
    const bool drawingTold = newDrawing && row == drawing->rows.firstRow;
    if (!marked && !drawingTold && text == said_[std::size_t(row)]) continue;
    // A line said once is not said again, whatever stood in its row between.
    const bool sayIt =
        !text.empty() && (!saidOnceRow(picture, row) || saidOnce_.emplace(row, text).second);
    if (sayIt) {
      const bool prose = form_.joinsParagraphs && proseRow(picture, row);
      // Replaces the newline of the row above with a space: "one\n" followed by "two" becomes "one
      // two\n".
      if (prose && proseSaidLast == row - 1) lines.back() = ' ';
      lines += text + "\n";
      proseSaidLast = prose ? row : -1;
    }
    said_[std::size_t(row)] = std::move(text);
  }
  if (drawing) pictureTold_ = drawing->drawing;
  // A marked screen with nothing to say still gives its form feed, so that the host clears what it
  // shows.
  if (lines.empty() && !marked) return {};
  return startLine() + (marked ? "\f" : "") + lines;
}

std::string Narrator::liveRegionLine(const Picture& picture) {
  const std::string& words = picture.marks.liveRegionSpoken;
  // Empty words leave the last ones remembered, so the same words coming back after a silence are
  // not repeated.
  if (!picture.liveRegion || words.empty() || words == liveRegionSaid_) return {};
  liveRegionSaid_ = words;
  return startLine() + words + "\n";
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
  // A new line, or one that other output has cut into, is written again from its first column;
  // otherwise only the difference is sent.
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
  // Each "\b \b" wipes one character from the end. From "> lok" to "> look" four characters are
  // kept, one is wiped and "ok" is added.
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
  // The newline is owed only if the line is still open; startLine may have ended it already.
  if (!midLine_) return {};
  midLine_ = false;
  return "\n";
}

std::string Narrator::startLine() {
  if (!midLine_) return {};
  midLine_ = false;
  // Tells inputLine that the typed line no longer ends the output, so backspaces could not reach
  // it.
  if (typedLine_) interrupted_ = true;
  return "\n";
}

}  // namespace ravenmoor
