// The picture names (UTF-8 inside, code page 932 in the files), and the
// start values of the trial table.
#include <gtest/gtest.h>

#include <string>

#include "experiment/design/stimulus_catalogue.h"
#include "experiment/design/trial_record.h"
#include "platform/cp932.h"

namespace {

using namespace std::string_literals;

TEST(StimulusCatalogueTest, BlueSofaIsWrittenWithABackslashByteInsideOneCharacter) {
  // 青 い ソ フ ァ: in code page 932 the second byte of ソ is 0x5C.
  const std::string expected = "\x90\xC2\x82\xA2\x83\x5C\x83\x74\x83\x40"s;
  EXPECT_EQ(g_catalogue.FurnitureNames[1], "青いソファ");
  EXPECT_EQ(platform::Cp932FromUtf8(g_catalogue.FurnitureNames[1]), expected);
}

TEST(StimulusCatalogueTest, OneKanjiNamesAreWrittenInTwoBytes) {
  for (const std::string* name : {&g_catalogue.SweetNames[10], &g_catalogue.AnimalNames[0], &g_catalogue.AnimalNames[7],
                                  &g_catalogue.AnimalNames[10], &g_catalogue.AnimalNames[14]}) {
    EXPECT_EQ(platform::Cp932FromUtf8(*name).value_or("").size(), 2u) << *name;
  }
}

// The lists read back as the names the pictures are filed under, pair by
// pair (row i of one list belongs with row i of the other).
TEST(StimulusCatalogueTest, ListsHoldTheNamesInPairOrder) {
  EXPECT_EQ(g_catalogue.SweetNames[0], "茶アイス");
  EXPECT_EQ(g_catalogue.AnimalNames[0], "犬");
  EXPECT_EQ(g_catalogue.SweetNames[3], "ドーナツ_2");
  EXPECT_EQ(g_catalogue.AnimalNames[3], "ひよこ_2");
  EXPECT_EQ(g_catalogue.SweetNames[15], "ゼリー");
  EXPECT_EQ(g_catalogue.AnimalNames[15], "フラミンゴ");
  EXPECT_EQ(g_catalogue.ShoeNames[3], "黒革靴");
  EXPECT_EQ(g_catalogue.FurnitureNames[3], "革椅子");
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
