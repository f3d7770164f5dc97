/*
 * Writes a study's intervals and category names as one comma-separated text, and reads such a text
 * back into a StudyOutline. Writer and reader share the keys and a fixed order: both intervals,
 * then Critical, Filler and Practice, each type taking two pieces. Filler and Practice are left
 * out when the catalogue has no such pairs; OutlineOf blanks their categories to match, so its
 * result can be compared with one read from text.
 */
#include "experiment/files/study_cell.h"

#include <charconv>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kPictureKey = "picture_ms";
constexpr std::string_view kBlankKey = "blank_ms";
constexpr std::string_view kCriticalKey = "Critical";
constexpr std::string_view kFillerKey = "Filler";
constexpr std::string_view kPracticeKey = "Practice";

// Appended piece by piece: GCC 12 at -O3 takes "," + std::string(...) for an
// overlapping copy (-Wrestrict, a false alarm).
void AddEntry(std::string& text, std::string_view key, std::string_view value) {
  text += key;
  text += '=';
  text += value;
}

// Only the flagged name carries the key, as in ",Critical=sweet,animal". Names are not escaped, so
// they must hold no comma.
void AddCategories(std::string& text, std::string_view key, const PairCategories& categories) {
  text += ',';
  AddEntry(text, key, categories.flagged);
  text += ',';
  text += categories.other;
}

// The pieces are views into the text, which must outlive them. Empty pieces are kept: "a,,b" gives
// three, and an empty text gives one.
std::vector<std::string_view> Pieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    pieces.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return pieces;
    start = comma + 1;
  }
}

// The value of "<key>=<value>", or nullopt when the piece has another key.
std::optional<std::string_view> ValueOf(std::string_view piece, std::string_view key) {
  // The size test keeps the index of the "=" in range. "Filler=" passes with an empty value, which
  // ReadStudyCell then refuses.
  if (piece.size() <= key.size() || !piece.starts_with(key) || piece[key.size()] != '=') return std::nullopt;
  return piece.substr(key.size() + 1);
}

bool ReadInterval(std::string_view piece, std::string_view key, std::int32_t& value) {
  const std::optional<std::string_view> text = ValueOf(piece, key);
  if (!text) return false;
  const char* end = text->data() + text->size();
  const auto [ptr, error] = std::from_chars(text->data(), end, value);
  // Both tests are needed: a number too large for 32 bits sets the error, while "500ms" parses as
  // 500 and is refused only because ptr stops before the end.
  return error == std::errc() && ptr == end;
}

// The place (0 Critical, 1 Filler, 2 Practice) of the type whose key starts
// the piece, and the flagged category after its "="; nullopt for another key.
std::optional<std::size_t> TypeOf(std::string_view piece, std::string_view& flagged) {
  constexpr std::string_view kKeys[] = {kCriticalKey, kFillerKey, kPracticeKey};
  for (std::size_t type = 0; type < std::size(kKeys); ++type) {
    if (const std::optional<std::string_view> value = ValueOf(piece, kKeys[type])) {
      flagged = *value;
      return type;
    }
  }
  return std::nullopt;
}

}  // namespace

bool IsBuiltInStudy(const Study& study) { return study == Study{}; }

std::string StudyCellText(const Study& study) {
  const StudyCatalogue& c = study.catalogue;
  std::string text;
  AddEntry(text, kPictureKey, std::to_string(study.intervals.pictureMs));
  text += ',';
  AddEntry(text, kBlankKey, std::to_string(study.intervals.blankMs));
  AddCategories(text, kCriticalKey, c.criticalCategories);
  if (!c.filler.empty()) AddCategories(text, kFillerKey, c.fillerCategories);
  if (!c.practice.empty()) AddCategories(text, kPracticeKey, c.practiceCategories);
  return text;
}

StudyOutline OutlineOf(const Study& study) {
  const StudyCatalogue& c = study.catalogue;
  const PairCategories none{};
  return {study.intervals, c.criticalCategories, c.filler.empty() ? none : c.fillerCategories,
          c.practice.empty() ? none : c.practiceCategories};
}

const StudyOutline& BuiltInStudyOutline() {
  static const StudyOutline outline = OutlineOf(Study{});
  return outline;
}

std::optional<StudyOutline> ReadStudyCell(std::string_view text) {
  const std::vector<std::string_view> pieces = Pieces(text);
  StudyOutline outline;
  // Four pieces are the least possible: two intervals and the two names of Critical. The count is
  // tested first, so that pieces[0] and pieces[1] exist.
  if (pieces.size() < 4 || !ReadInterval(pieces[0], kPictureKey, outline.intervals.pictureMs) ||
      !ReadInterval(pieces[1], kBlankKey, outline.intervals.blankMs)) {
    return std::nullopt;
  }
  // Each type once, Critical first, then Filler, then Practice.
  PairCategories* const types[] = {&outline.critical, &outline.filler, &outline.practice};
  // With an odd count the last type would lack its second name, and pieces[i + 1] below would run
  // past the end.
  if (pieces.size() % 2 != 0) return std::nullopt;
  std::size_t next = 0;  // the first type that may come
  for (std::size_t i = 2; i < pieces.size(); i += 2) {
    std::string_view flagged;
    const std::optional<std::size_t> type = TypeOf(pieces[i], flagged);
    // After Critical (0) next is 1, so Practice (2) may follow directly and sets next to 3; a
    // Filler (1) after it, or a second Practice, is refused.
    if (!type || *type < next || (i == 2 && *type != 0) || flagged.empty() || pieces[i + 1].empty())
      return std::nullopt;
    *types[*type] = {std::string(flagged), std::string(pieces[i + 1])};
    next = *type + 1;
  }
  return outline;
}
