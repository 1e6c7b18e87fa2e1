#include "console/web/screen_log.hpp"

namespace ravenmoor {

std::string rowText(const Picture& picture, int row) {
  std::string text;
  if (picture.cells.size() != static_cast<std::size_t>(kTextCells)) return text;
  for (int column = 0; column < kTextColumns; ++column) {
    char character = picture.cells[static_cast<std::size_t>(row * kTextColumns + column)].character;
    const auto byte = static_cast<unsigned char>(character);
    if (byte < 0x20 || byte >= 0x7F) character = ' ';
    const CellSpan* live = picture.liveRegion ? &*picture.liveRegion : nullptr;
    if (live != nullptr && live->row == row + 1 && column + 1 >= live->firstColumn &&
        column + 1 <= live->lastColumn) {
      character = ' ';
    }
    text += character;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::optional<LogUpdate> ScreenLog::show(const Picture& picture) {
  std::vector<std::string> rows;
  rows.reserve(kTextRows);
  for (int row = 0; row < kTextRows; ++row) rows.push_back(rowText(picture, row));
  // The first picture is a screen of its own.
  bool screenKept = !rows_.empty();
  if (rows_.size() != rows.size()) rows_.assign(rows.size(), std::string());
  const int typingRow = picture.inputCursor ? picture.inputCursor->row - 1 : -1;
  LogUpdate update;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::string& before = rows_[row];
    const std::string& now = rows[row];
    if (before == now) continue;
    // A row that was written and now reads otherwise belongs to a new screen, unless it is the
    // line being typed, which changes as the player types.
    if (static_cast<int>(row) == typingRow) continue;
    if (!before.empty() && !now.starts_with(before)) screenKept = false;
    if (!now.empty()) update.lines.push_back(now);
  }
  if (!screenKept) {
    update.replace = true;
    update.lines.clear();
    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (!rows[row].empty() && static_cast<int>(row) != typingRow) {
        update.lines.push_back(rows[row]);
      }
    }
  }
  // The typed line is taken as the log knows it, so that only typing is ever left out.
  rows_ = std::move(rows);
  if (!update.replace && update.lines.empty()) return std::nullopt;
  return update;
}

}  // namespace ravenmoor
