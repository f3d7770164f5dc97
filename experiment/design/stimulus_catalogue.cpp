/*
 * Fills the four public name lists from two constant tables of pairs. The constructor sends each
 * table through FillLists, which splits it into its two sides and respells the names as code page
 * 932 gives them back, so that they compare equal to names read from a catalogue file.
 */
#include "experiment/design/stimulus_catalogue.h"

#include <cstddef>
#include <string_view>

#include "platform/cp932.h"

namespace {

// The names as written here, in UTF-8, pair by pair: the flag-1 picture
// (sweet, shoes) first.
struct NamePair {
  std::string_view flagged;
  std::string_view other;
};

// The position of a row is its pair number. A row too many does not compile, but a row too few
// would leave empty names at the end.
constexpr std::array<NamePair, StimulusCatalogue::kCriticalPairs> kCritical = {{
    {"茶アイス", "犬"},
    {"赤ケーキ", "テントウムシ"},
    {"パフェ", "ネコ"},
    {"ドーナツ_2", "ひよこ_2"},
    {"クッキー", "トラ"},
    {"ワッフル", "きつね"},
    {"ホットケーキ", "リス"},
    {"チョコレート", "熊"},
    {"チョコワッフル", "モルモット"},
    {"ポテトチップス", "アヒルの子"},
    {"飴", "魚"},
    {"三色団子", "オウム"},
    {"ショートケーキ", "金魚"},
    {"マシュマロ", "シロクマ"},
    {"マドレーヌ", "鶏"},
    {"ゼリー", "フラミンゴ"},
}};

constexpr std::array<NamePair, StimulusCatalogue::kFillerPairs> kFiller = {{
    {"白い靴", "白い椅子"},
    {"青い靴", "青いソファ"},
    {"茶色い靴", "茶色い机"},
    {"黒革靴", "革椅子"},
}};

// The shared N makes the compiler refuse lists whose length differs from the table's.
template <std::size_t N>
void FillLists(const std::array<NamePair, N>& pairs, std::array<std::string, N>& flagged,
               std::array<std::string, N>& other) {
  for (std::size_t i = 0; i < N; ++i) {
    flagged[i] = platform::Cp932Spelling(pairs[i].flagged);
    other[i] = platform::Cp932Spelling(pairs[i].other);
  }
}

}  // namespace

const StimulusCatalogue g_catalogue;

StimulusCatalogue::StimulusCatalogue() {
  FillLists(kCritical, SweetNames, AnimalNames);
  FillLists(kFiller, ShoeNames, FurnitureNames);
}

std::vector<std::string> StimulusCatalogue::AllNames() const {
  std::vector<std::string> names;
  // Two loops, because the 16-name and the 4-name arrays are different types and cannot share one
  // initializer list.
  for (const auto* list : {&SweetNames, &AnimalNames}) names.insert(names.end(), list->begin(), list->end());
  for (const auto* list : {&ShoeNames, &FurnitureNames}) names.insert(names.end(), list->begin(), list->end());
  return names;
}
