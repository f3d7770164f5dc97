/*
 * Turns text into numbered lines, lines into cells and cells into numbers. The lines are views
 * into the caller's text, which must outlive them, while the cells are copies.
 */
#include "report/csv_cells.h"

#include <charconv>

namespace report {
namespace {

std::string_view Trimmed(std::string_view cell) {
  const std::size_t first = cell.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return cell.substr(first, cell.find_last_not_of(' ') - first + 1);
}

// A quoted cell from its opening quote; `pos` ends past the closing quote.
std::string QuotedCell(std::string_view line, std::size_t& pos) {
  std::string cell;
  for (++pos; pos < line.size(); ++pos) {
    if (line[pos] != '"') {
      cell += line[pos];
    } else if (pos + 1 < line.size() && line[pos + 1] == '"') {
      cell += '"';
      ++pos;
    } else {
      ++pos;
      break;
    }
  }
  return cell;
}

}  // namespace

TextLines SplitLines(std::string_view text) {
  TextLines result;
  int number = 1;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      result.lines.push_back({number, text.substr(start)});
      result.cutShort = true;
      break;
    }
    std::size_t length = end - start;
    if (length > 0 && text[end - 1] == '\r') --length;
    result.lines.push_back({number++, text.substr(start, length)});
    start = end + 1;
  }
  return result;
}

std::vector<std::string> SplitCells(std::string_view line) {
  std::vector<std::string> cells;
  std::size_t pos = 0;
  while (true) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos < line.size() && line[pos] == '"') {
      cells.push_back(QuotedCell(line, pos));
      // Whatever stands between the closing quote and the next comma is skipped.
      pos = line.find(',', pos);
    } else {
      const std::size_t end = line.find(',', pos);
      cells.emplace_back(Trimmed(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos)));
      pos = end;
    }
    // Checked after a cell is stored, so "a," gives two cells, the second empty, and an empty line
    // gives one.
    if (pos == std::string_view::npos) return cells;
    ++pos;
  }
}

bool ParseInteger(std::string_view cell, int& value) {
  const char* end = cell.data() + cell.size();
  const auto [ptr, error] = std::from_chars(cell.data(), end, value);
  // from_chars stops at the first character that does not fit, so "12a" fails here although
  // `value` is already 12.
  return !cell.empty() && error == std::errc() && ptr == end;
}

bool ParseDecimal(std::string_view cell, double& value) {
  const char* end = cell.data() + cell.size();
  const auto [ptr, error] = std::from_chars(cell.data(), end, value);
  return !cell.empty() && error == std::errc() && ptr == end;
}

}  // namespace report
