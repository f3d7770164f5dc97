// Cutting the lines of the program's comma-separated files into cells.
//
// The files are read as UTF-8 text (decoded from code page 932 first). A
// line ends in CR LF; a lone LF is taken too. Cells are separated by commas;
// a cell in double quotes may hold commas and doubled quotes (the timing
// log quotes a renderer's name that holds a comma). Blanks around a cell are
// dropped: the results file writes "Critical, 5, Sweet".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace report {

// One line of a file, without its line end, and its number from 1.
struct TextLine {
  int number;
  std::string_view text;
};

// The lines of a whole file. The text after the last line end, when there
// is any, is the last line and `cutShort` says it has no line end.
struct TextLines {
  std::vector<TextLine> lines;
  bool cutShort = false;
};
TextLines SplitLines(std::string_view text);

// The line's cells, blanks around each dropped, quotes undone.
std::vector<std::string> SplitCells(std::string_view line);

// The whole cell as a whole number; false when it is anything else.
bool ParseInteger(std::string_view cell, int& value);
// The whole cell as a decimal number; false when it is anything else.
bool ParseDecimal(std::string_view cell, double& value);

}  // namespace report
