// A lab's own catalogue file: `catalogue = <path>` in Vorlith.ini names a
// CSV file as a spreadsheet saves it (UTF-8 with or without a byte-order
// mark, or code page 932; CR LF or LF line ends) with the header
//   Type,FlaggedCategory,Flagged,OtherCategory,Other
// and one row per pair, e.g.
//   Critical,threat,angry face 1,neutral,neutral face 1
//   Filler,chair,chair 1,lamp,lamp 1
//   Practice,cup,cup 1,spoon,spoon 1
// Flagged and Other are the pictures' file names in stim/ without ".jpg";
// the categories are what the results file's LStim and RStim cells say. All
// rows of one type share their two categories. Blank rows are skipped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/design/study_catalogue.h"

struct CatalogueProblem {
  int line;  // 1-based line of the file; 0 for the file as a whole
  std::string reason;
  bool operator==(const CatalogueProblem&) const = default;
};

struct CatalogueRead {
  std::optional<StudyCatalogue> catalogue;  // when there is no problem
  std::vector<CatalogueProblem> problems;   // in line order
};

// The longest name or category a catalogue may hold, in bytes of UTF-8 as
// the file is read: the journal holds every name whole, and a results cell
// this long is still readable.
inline constexpr std::size_t kLongestCatalogueName = 64;

// The catalogue in a file's bytes. Names and categories must be code page
// 932 text (the results file's encoding) of at most kLongestCatalogueName
// bytes, without commas (its separator), path separators, control
// characters, or "." and ".." as a whole.
CatalogueRead ReadCatalogueText(std::string_view bytes);

// True when the first line of a file's bytes is a catalogue's header, as a
// spreadsheet may have written it (a byte-order mark, quotes, any case):
// how a program that reads a study's folder tells the catalogue from the
// files the experiment writes.
bool HasCatalogueHeader(std::string_view bytes);

// True when a name (a picture's when `picture`, or a category's) passes the
// checks a catalogue's names pass.
bool IsCatalogueName(const std::string& name, bool picture);

// True when the text holds a byte below 0x20 or DEL: a tab, a line break,
// anything that would break a line of the program's CSV files.
bool HasControlCharacter(std::string_view text);

// The catalogue file at `path` (UTF-8), or its problems, a file that cannot
// be read among them.
CatalogueRead ReadCatalogueFile(const std::string& path);

// Checked at Start like the pictures: the catalogue of `path`, or none, and
// then no experiment may start; `refusal` is the message (an error) that
// names the file and each problem's line and reason. An empty path is the
// built-in catalogue.
struct CatalogueLoad {
  std::optional<StudyCatalogue> catalogue;
  std::string refusal;  // translated; empty when the catalogue was read
};
CatalogueLoad LoadCatalogue(const std::string& path);
