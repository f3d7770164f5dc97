// The picture pairs of a study and the names of their categories: the
// built-in catalogue (16 sweet/animal pairs, 4 shoes/furniture pairs), or a
// lab's own, read from the catalogue file (experiment/design/catalogue_file.h).
// The flagged picture of a pair plays the part the sweet and the shoes play
// in the built-in one: LStim or RStim 1 where it is shown. Names are UTF-8,
// spelled as code page 932 gives them back (the results file writes them in
// code page 932), so that two names are the same exactly when their written
// bytes are.
#pragma once

#include <string>
#include <vector>

// Pairs the design may hold (critical and filler together), and practice
// pairs: 400 trials, a session of about half an hour with 3 s pictures,
// already longer than a child attends; the journal, written whole after
// every trial, stays small.
inline constexpr int kMostCataloguePairs = 100;

struct PicturePair {
  std::string flagged;  // the flag-1 picture's name
  std::string other;    // the flag-0 picture's name
  bool operator==(const PicturePair&) const = default;
};

// What the results file's LStim and RStim cells say for the pictures of
// one type of pair.
struct PairCategories {
  std::string flagged;
  std::string other;
  bool operator==(const PairCategories&) const = default;
};

struct StudyCatalogue {
  std::vector<PicturePair> critical;  // TrNo 1.. in this order
  std::vector<PicturePair> filler;
  std::vector<PicturePair> practice;  // never in the experiment's design
  PairCategories criticalCategories{"Sweet", "Animal"};
  PairCategories fillerCategories{"Shoes", "Furniture"};
  PairCategories practiceCategories;

  // Every picture name of the design's pairs and of the practice pairs,
  // each once, in catalogue order.
  std::vector<std::string> AllNames() const;
  // The categories of a trial's type (TrType 1 critical, 0 filler).
  const PairCategories& CategoriesOf(bool critical) const { return critical ? criticalCategories : fillerCategories; }
  // Four trials per pair of the design.
  int TrialCount() const { return 4 * static_cast<int>(critical.size() + filler.size()); }
  bool operator==(const StudyCatalogue&) const = default;
};

struct StimulusCatalogue;

// The built-in lists' pairs, in their order, with their categories.
StudyCatalogue StudyCatalogueOf(const StimulusCatalogue& lists);
// The built-in catalogue: the pairs of g_catalogue's lists.
const StudyCatalogue& BuiltInStudyCatalogue();
