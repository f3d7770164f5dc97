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

std::string Cp932Name(std::string_view utf8) {
  // Every name above is code page 932 text; should the system's converter be
  // missing, the UTF-8 spelling still finds the picture files.
  return platform::Cp932FromUtf8OrAsIs(utf8);
}

template <std::size_t N>
void FillLists(const std::array<NamePair, N>& pairs, std::array<std::string, N>& flagged,
               std::array<std::string, N>& other) {
  for (std::size_t i = 0; i < N; ++i) {
    flagged[i] = Cp932Name(pairs[i].flagged);
    other[i] = Cp932Name(pairs[i].other);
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
  for (const auto* list : {&SweetNames, &AnimalNames}) names.insert(names.end(), list->begin(), list->end());
  for (const auto* list : {&ShoeNames, &FurnitureNames}) names.insert(names.end(), list->begin(), list->end());
  return names;
}
