// The picture names as code page 932 bytes, and the start values of the
// trial table.
#include <gtest/gtest.h>

#include <string>

#include "experiment/design/stimulus_catalogue.h"
#include "experiment/design/trial_record.h"
#include "platform/cp932.h"

namespace {

using namespace std::string_literals;

TEST(StimulusCatalogueTest, BlueSofaIsCp932WithABackslashByteInsideOneCharacter) {
  // 青 い ソ フ ァ: the second byte of ソ is 0x5C.
  const std::string expected = "\x90\xC2\x82\xA2\x83\x5C\x83\x74\x83\x40"s;
  EXPECT_EQ(g_catalogue.FurnitureNames[1], expected);
  EXPECT_EQ(platform::Utf8FromCp932(g_catalogue.FurnitureNames[1]), "青いソファ");
}

TEST(StimulusCatalogueTest, OneKanjiNamesAreTwoBytes) {
  for (const std::string* name : {&g_catalogue.SweetNames[10], &g_catalogue.AnimalNames[0], &g_catalogue.AnimalNames[7],
                                  &g_catalogue.AnimalNames[10], &g_catalogue.AnimalNames[14]}) {
    EXPECT_EQ(name->size(), 2u) << *platform::Utf8FromCp932(*name);
  }
}

// The lists read back as the names the pictures are filed under, pair by
// pair (row i of one list belongs with row i of the other).
TEST(StimulusCatalogueTest, ListsHoldTheNamesInPairOrder) {
  auto utf8 = [](const std::string& name) { return platform::Utf8FromCp932(name).value_or("<not CP932>"); };
  EXPECT_EQ(utf8(g_catalogue.SweetNames[0]), "茶アイス");
  EXPECT_EQ(utf8(g_catalogue.AnimalNames[0]), "犬");
  EXPECT_EQ(utf8(g_catalogue.SweetNames[3]), "ドーナツ_2");
  EXPECT_EQ(utf8(g_catalogue.AnimalNames[3]), "ひよこ_2");
  EXPECT_EQ(utf8(g_catalogue.SweetNames[15]), "ゼリー");
  EXPECT_EQ(utf8(g_catalogue.AnimalNames[15]), "フラミンゴ");
  EXPECT_EQ(utf8(g_catalogue.ShoeNames[3]), "黒革靴");
  EXPECT_EQ(utf8(g_catalogue.FurnitureNames[3]), "革椅子");
}

TEST(TrialRecordTest, TableStartsWithZerosAndEmptyNames) {
  for (const TrialRecord& record : TrialTable{}) {
    EXPECT_EQ(record.Trial, 0);
    EXPECT_EQ(record.Resp, 0);
    EXPECT_TRUE(record.LFile.empty());
    EXPECT_TRUE(record.RFile.empty());
  }
}

}  // namespace
