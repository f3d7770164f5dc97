/*
 * Turns the bytes of a comma-separated file into a StudyCatalogue, or into a list of problems with
 * their line numbers. The text is brought to UTF-8, cut into lines and then into cells; after the
 * header, each row that is not blank goes to CatalogueBuilder, which checks it by itself and
 * against the rows before it. A single problem withholds the whole catalogue, though reading goes
 * on so that later rows can report theirs. Finish moves the result out of the builder, so it must
 * be the last call. LoadCatalogue joins the problems into one message.
 */
#include "experiment/design/catalogue_file.h"

#include <array>
#include <cstddef>
#include <map>
#include <utility>

#include "platform/cp932.h"
#include "platform/text_file.h"
#include "platform/translation.h"

namespace {

// The order matters: CatalogueBuilder::Row reads cells by these positions, with categories in
// columns 1 and 3 and pictures in 2 and 4.
constexpr std::array<std::string_view, 5> kHeader = {"Type", "FlaggedCategory", "Flagged", "OtherCategory", "Other"};
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// A message lists this many problems at most; a file wrong throughout says
// enough with them.
constexpr std::size_t kProblemsShown = 20;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // 0 marks a byte that cannot start a character: a continuation byte, 0xC0 and 0xC1 (overlong
    // forms only), or anything above 0xF4.
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return false;
    }
    // On the last byte of the text this falls back to the lead itself, so nothing past the end is
    // read. That lead is then a one-byte character, which none of the tests below concern.
    const auto second = static_cast<unsigned char>(text[i + 1 < text.size() ? i + 1 : i]);
    // Examples of what is refused: E0 80 80 (overlong), ED A0 80 (the surrogate U+D800) and F4 90
    // 80 80 (U+110000).
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F)) {
      return false;
    }
    i += length;
  }
  return true;
}

// The file's text in UTF-8, as a spreadsheet may have saved it.
std::optional<std::string> Utf8Text(std::string_view bytes) {
  // A mark left in place would become part of the first header cell, and "Type" would not match.
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  // UTF-8 is tried first, so bytes that are valid in both encodings are read as UTF-8.
  if (IsUtf8(bytes)) return std::string(bytes);
  return platform::Utf8FromCp932(bytes);
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // The result is a view into the argument, so it must not outlive the text it was cut from.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The cells of one line: separated by commas, a cell in double quotes may
// hold commas and doubled quotes, as spreadsheets write them.
std::vector<std::string> Cells(std::string_view line) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one: "a ""b""" gives a "b". The extra step skips
      // the second quote, which would otherwise close the cell.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"' && Trimmed(cell).empty()) {
      cell.clear();
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back(Trimmed(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  // The last cell has no comma after it. An empty line therefore gives one empty cell, and a line
  // ending in a comma gives an empty last cell.
  cells.emplace_back(Trimmed(cell));
  return cells;
}

// A row of commas alone, as a spreadsheet may save an empty one, counts as blank too.
bool IsBlankRow(const std::vector<std::string>& cells) {
  for (const std::string& cell : cells) {
    if (!cell.empty()) return false;
  }
  return true;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded, without the locale; the bytes of other characters must match
    // exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool IsHeader(const std::vector<std::string>& cells) {
  if (cells.size() != kHeader.size()) return false;
  for (std::size_t i = 0; i < kHeader.size(); ++i) {
    if (!SameIgnoringCase(cells[i], kHeader[i])) return false;
  }
  return true;
}

enum class RowType { Critical, Filler, Practice };

std::optional<RowType> TypeOf(std::string_view cell) {
  if (SameIgnoringCase(cell, "Critical")) return RowType::Critical;
  if (SameIgnoringCase(cell, "Filler")) return RowType::Filler;
  if (SameIgnoringCase(cell, "Practice")) return RowType::Practice;
  return std::nullopt;
}

// What is wrong with a name (a picture's or a category's) in column
// `column`; empty when nothing is. The results file holds it unquoted, in
// code page 932, and a picture's name becomes a path in stim/.
std::string NameProblem(std::string_view column, const std::string& name, bool picture) {
  const std::string cell(column);
  if (name.empty()) return platform::Tr("%1 が空です", {cell});
  // Counts bytes, not characters: 21 characters of three bytes each (63) fit, 22 (66) do not.
  // Coming before the checks that quote the name, it also keeps their messages short.
  if (name.size() > kLongestCatalogueName)
    return platform::Tr("%1 が長すぎます（%2 バイト。%3 バイトまで）",
                        {cell, std::to_string(name.size()), std::to_string(kLongestCatalogueName)});
  if (name.find(',') != std::string::npos)
    return platform::Tr("%1「%2」にコンマは使えません（結果ファイルの列がずれます）", {cell, name});
  // The results file writes names unquoted: a reader of it takes a leading
  // double quote as the start of a quoted cell that runs over the commas.
  if (name.find('"') != std::string::npos)
    return platform::Tr("%1「%2」に「\"」は使えません（結果ファイルの列がずれます）", {cell, name});
  if (HasControlCharacter(name)) return platform::Tr("%1「%2」に制御文字は使えません", {cell, name});
  // Searching for single bytes is enough, because in UTF-8 the bytes of a longer character are all
  // 0x80 or above and cannot look like a slash or backslash.
  if (picture && (name.find('/') != std::string::npos || name.find('\\') != std::string::npos))
    return platform::Tr("%1「%2」に「/」「\\」は使えません（stim フォルダの中の名前です）", {cell, name});
  if (picture && (name == "." || name == "..")) return platform::Tr("%1「%2」は画像の名前になりません", {cell, name});
  if (!platform::Cp932FromUtf8(name))
    return platform::Tr("%1「%2」はシフトJIS で書けない文字を含みます（結果ファイルはシフトJIS です）", {cell, name});
  return {};
}

// The rows read so far, with what later rows are checked against.
class CatalogueBuilder {
 public:
  void Row(int line, const std::vector<std::string>& cells) {
    if (cells.size() != kHeader.size()) {
      Problem(line, platform::Tr("列が 5 つではありません（%1 列）", {std::to_string(cells.size())}));
      return;
    }
    const std::optional<RowType> type = TypeOf(cells[0]);
    if (!type) {
      Problem(line, platform::Tr("種類「%1」は使えません（Critical、Filler、Practice のどれか）", {cells[0]}));
      return;
    }
    // The loop goes through all four names before the row is given up, so one row can report
    // several problems.
    bool good = true;
    for (std::size_t column = 1; column < kHeader.size(); ++column) {
      const bool picture = column == 2 || column == 4;
      if (std::string problem = NameProblem(kHeader[column], cells[column], picture); !problem.empty()) {
        Problem(line, problem);
        good = false;
      }
    }
    if (!good) return;
    // From here on names are compared and stored as Cp932Spelling returns them, so spellings that
    // it makes equal count as the same name.
    const PicturePair pair{platform::Cp932Spelling(cells[2]), platform::Cp932Spelling(cells[4])};
    const PairCategories categories{platform::Cp932Spelling(cells[1]), platform::Cp932Spelling(cells[3])};
    if (pair.flagged == pair.other) return Problem(line, platform::Tr("Flagged と Other が同じ画像です"));
    if (categories.flagged == categories.other)
      return Problem(line, platform::Tr("FlaggedCategory と OtherCategory が同じです"));
    if (!SameCategories(line, *type, categories, cells[0])) return;
    // The key is ordered and shared by the three types: a pair repeated under another type is
    // refused, while the same two pictures with their roles swapped are a different pair.
    if (const auto seen = m_pairLines.find({pair.flagged, pair.other}); seen != m_pairLines.end())
      return Problem(line, platform::Tr("%1 行目と同じ組です", {std::to_string(seen->second)}));
    m_pairLines[{pair.flagged, pair.other}] = line;
    // Critical and Filler rows count towards one limit, Practice rows towards their own.
    int& pairs = *type == RowType::Practice ? m_practicePairs : m_designPairs;
    if (++pairs > kMostCataloguePairs) {
      // Only the first pair over the limit is reported; the count goes on rising, so later ones
      // are dropped without a message of their own.
      if (pairs == kMostCataloguePairs + 1)
        Problem(line, *type == RowType::Practice ? platform::Tr("Practice の組が多すぎます（%1 組まで）",
                                                                {std::to_string(kMostCataloguePairs)})
                                                 : platform::Tr("組が多すぎます（Critical と Filler で %1 組まで）",
                                                                {std::to_string(kMostCataloguePairs)}));
      return;
    }
    PairsOf(*type).push_back(pair);
  }

  void Problem(int line, std::string reason) { m_read.problems.push_back({line, std::move(reason)}); }

  CatalogueRead Finish() {
    // Reported only when nothing else is wrong: a Critical row may have been refused for another
    // reason, and this message would then mislead.
    if (m_read.problems.empty() && m_catalogue.critical.empty())
      Problem(0, platform::Tr("Critical の行がありません（1 組は必要です）"));
    if (m_read.problems.empty()) m_read.catalogue = std::move(m_catalogue);
    return std::move(m_read);
  }

 private:
  std::vector<PicturePair>& PairsOf(RowType type) {
    if (type == RowType::Critical) return m_catalogue.critical;
    return type == RowType::Filler ? m_catalogue.filler : m_catalogue.practice;
  }
  PairCategories& CategoriesOf(RowType type) {
    if (type == RowType::Critical) return m_catalogue.criticalCategories;
    return type == RowType::Filler ? m_catalogue.fillerCategories : m_catalogue.practiceCategories;
  }

  // The first row of a type sets its categories; the others must repeat them.
  bool SameCategories(int line, RowType type, const PairCategories& categories, const std::string& typeName) {
    const auto first = m_categoryLines.find(type);
    if (first == m_categoryLines.end()) {
      m_categoryLines[type] = line;
      CategoriesOf(type) = categories;
      return true;
    }
    if (CategoriesOf(type) == categories) return true;
    Problem(line, platform::Tr("%1 の行のカテゴリーが %2 行目と違います", {typeName, std::to_string(first->second)}));
    return false;
  }

  StudyCatalogue m_catalogue{{}, {}, {}, {}, {}, {}};
  CatalogueRead m_read;
  // Maps each accepted (flagged, other) pair to its line, which the message about a repeated pair
  // names.
  std::map<std::pair<std::string, std::string>, int> m_pairLines;
  // The line that set each type's categories, for the message about a row that differs.
  std::map<RowType, int> m_categoryLines;
  int m_designPairs = 0;
  int m_practicePairs = 0;
};

}  // namespace

bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, and
    // Japanese text would count as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// The column name only appears in the message, which is thrown away here, so an empty one will do.
bool IsCatalogueName(const std::string& name, bool picture) { return NameProblem({}, name, picture).empty(); }

CatalogueRead ReadCatalogueText(std::string_view bytes) {
  const std::optional<std::string> text = Utf8Text(bytes);
  if (!text) return {std::nullopt, {{0, platform::Tr("UTF-8 でもシフトJIS でもありません")}}};
  CatalogueBuilder builder;
  bool headerSeen = false;
  int line = 0;
  // Lines end in CR LF, LF, or CR alone (as an old Mac spreadsheet saves).
  for (std::size_t start = 0; start < text->size() || line == 0;) {
    // Lines are cut before quotes are looked at, so a quoted cell cannot run over a line break.
    std::size_t end = text->find_first_of("\r\n", start);
    if (end == std::string::npos) end = text->size();
    const std::string_view row = std::string_view(*text).substr(start, end - start);
    // CR LF is stepped over as one line end; taken as two, it would double the line numbers in the
    // messages. At the end of the text the comparison fails and start moves past the end, which
    // stops the loop.
    start = text->compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    ++line;
    const std::vector<std::string> cells = Cells(row);
    if (!headerSeen) {
      if (!IsHeader(cells)) {
        builder.Problem(line, platform::Tr("見出しの行 Type,FlaggedCategory,Flagged,OtherCategory,Other がありません"));
        // Without the header the columns cannot be relied on, so reading stops here instead of
        // reporting each row.
        return builder.Finish();
      }
      headerSeen = true;
    } else if (!IsBlankRow(cells)) {
      builder.Row(line, cells);
    }
  }
  return builder.Finish();
}

bool HasCatalogueHeader(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  // The bytes need no conversion, since the header is plain ASCII and non-ASCII bytes cannot match
  // it. Without a line feed, the whole text is taken as the line.
  std::string_view line = bytes.substr(0, bytes.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return IsHeader(Cells(line));
}

CatalogueRead ReadCatalogueFile(const std::string& path) {
  std::string bytes;
  switch (platform::ReadFileBytes(path, bytes)) {
    case platform::ReadStatus::Read: return ReadCatalogueText(bytes);
    case platform::ReadStatus::Missing: return {std::nullopt, {{0, platform::Tr("ファイルがありません")}}};
    case platform::ReadStatus::Unreadable: return {std::nullopt, {{0, platform::Tr("ファイルを読み込めません")}}};
  }
  return {};
}

CatalogueLoad LoadCatalogue(const std::string& path) {
  if (path.empty()) return {BuiltInStudyCatalogue(), ""};
  CatalogueRead read = ReadCatalogueFile(path);
  if (read.catalogue) return {std::move(read.catalogue), ""};
  std::string text = platform::Tr("カタログファイルが使えないため、実験を始められません:\n") + platform::FullPath(path);
  // With 25 problems the message lists the first 20 and ends in an ellipsis.
  for (std::size_t i = 0; i < read.problems.size() && i < kProblemsShown; ++i) {
    const CatalogueProblem& problem = read.problems[i];
    text += "\n";
    if (problem.line > 0) text += platform::Tr("%1 行目: ", {std::to_string(problem.line)});
    text += problem.reason;
  }
  if (read.problems.size() > kProblemsShown) text += "\n…";
  return {std::nullopt, text};
}
