// A lab's catalogue file: what it reads (UTF-8 with or without a byte-order
// mark, code page 932, CR LF, LF or CR, quoted cells, blank rows) and each bad
// catalogue named with its line and reason, and no experiment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "experiment/design/catalogue_file.h"
#include "platform/cp932.h"
#include "temp_dir.h"

namespace {

constexpr char kHeader[] = "Type,FlaggedCategory,Flagged,OtherCategory,Other\r\n";

// value() throws when the text has a character that code page 932 lacks, so a badly chosen test
// text stops the test instead of passing on wrong bytes.
std::string Cp932(const std::string& utf8) { return platform::Cp932FromUtf8(utf8).value(); }

TEST(CatalogueFile, ReadsWhatASpreadsheetSaves) {
  const std::string rows =
      "Critical,threat,angry face 1,neutral,neutral face 1\r\n"
      "critical , threat , \"angry, face 2\"\"\" ,neutral,neutral face 2\r\n"
      ",,,,\r\n"
      "Filler,椅子,白い椅子,ソファ,青いソファ\r\n"
      "Practice,cup,cup 1,spoon,spoon 1\r\n";
  // The quoted name holds a comma, which the results file cannot: refused
  // below; here the same rows without it.
  const std::string good =
      "Critical,threat,angry face 1,neutral,neutral face 1\n"
      "critical , threat , \"angry face 2\" ,neutral,neutral face 2\n"
      ",,,,\n"
      "Filler,椅子,白い椅子,ソファ,青いソファ\n"
      "Practice,cup,cup 1,spoon,spoon 1\n";
  const std::string utf8File = std::string(kHeader) + good;
  // An old Mac spreadsheet ends its lines with CR alone.
  std::string crOnly = utf8File;
  // Turns each LF into CR. The rows then end in a single CR, but the header, which already had
  // one, ends in two.
  for (char& c : crOnly) c = c == '\n' ? '\r' : c;
  // Without this the second CR would count as an empty line of its own. The header is the only
  // place with two in a row, so removing the first match is enough.
  crOnly.erase(crOnly.find("\r\r"), 1);  // the header's CR LF became CR CR
  // The four encodings of the same rows must give equal catalogues, with the spaces around cells
  // removed, also those outside the quotes, and the row of empty cells skipped.
  for (const std::string& bytes : {utf8File, "\xEF\xBB\xBF" + utf8File, Cp932(utf8File), crOnly}) {
    const CatalogueRead read = ReadCatalogueText(bytes);
    ASSERT_TRUE(read.catalogue.has_value()) << (read.problems.empty() ? "" : read.problems[0].reason);
    const StudyCatalogue& c = *read.catalogue;
    EXPECT_EQ(c.critical,
              (std::vector<PicturePair>{{"angry face 1", "neutral face 1"}, {"angry face 2", "neutral face 2"}}));
    EXPECT_EQ(c.criticalCategories, (PairCategories{"threat", "neutral"}));
    EXPECT_EQ(c.filler, (std::vector<PicturePair>{{"白い椅子", "青いソファ"}}));
    EXPECT_EQ(c.fillerCategories, (PairCategories{"椅子", "ソファ"}));
    EXPECT_EQ(c.practice, (std::vector<PicturePair>{{"cup 1", "spoon 1"}}));
    // Four trials for each of the two critical pairs and the one filler pair; practice pairs do
    // not count.
    EXPECT_EQ(c.TrialCount(), 12);
  }
  const CatalogueRead comma = ReadCatalogueText(std::string(kHeader) + rows);
  ASSERT_EQ(comma.problems.size(), 1u);
  EXPECT_EQ(comma.problems[0].line, 3);
}

struct BadCase {
  const char* name;
  std::string bytes;
  std::vector<CatalogueProblem> expected;
};

std::string Rows(const std::string& rows) { return kHeader + rows; }

// The number in each name keeps the pairs distinct, so only their count can be refused and not a
// repetition. Pair i stands on line i + 1.
std::string ManyPairs(int count) {
  std::string rows;
  for (int i = 1; i <= count; ++i) rows += "Critical,a,a" + std::to_string(i) + ",b,b" + std::to_string(i) + "\n";
  return Rows(rows);
}

class BadCatalogue : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCatalogue, IsNamedWithItsLineAndReason) {
  const BadCase& c = GetParam();
  const CatalogueRead read = ReadCatalogueText(c.bytes);
  EXPECT_FALSE(read.catalogue.has_value());
  EXPECT_EQ(read.problems, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCatalogue,
    ::testing::Values(
        BadCase{"Empty", "", {{1, "見出しの行 Type,FlaggedCategory,Flagged,OtherCategory,Other がありません"}}},
        BadCase{"NoHeader",
                "Critical,a,a1,b,b1\r\n",
                {{1, "見出しの行 Type,FlaggedCategory,Flagged,OtherCategory,Other がありません"}}},
        BadCase{"NotText", Rows("Critical,a,\xFF\xFF,b,b1\n"), {{0, "UTF-8 でもシフトJIS でもありません"}}},
        BadCase{"ABadType",
                Rows("Critical,a,a1,b,b1\r\nCritcal,a,a2,b,b2\r\n"),
                {{3, "種類「Critcal」は使えません（Critical、Filler、Practice のどれか）"}}},
        BadCase{"AMissingPictureName", Rows("Critical,a,a1,b,\r\n"), {{2, "Other が空です"}}},
        BadCase{"TooFewCells", Rows("Critical,a,a1,b\r\n"), {{2, "列が 5 つではありません（4 列）"}}},
        BadCase{"ADuplicatePair",
                Rows("Critical,a,a1,b,b1\nFiller,c,c1,d,d1\nCritical,a,a1,b,b1\n"),
                {{4, "2 行目と同じ組です"}}},
        // "〜" and "～" are one character in code page 932, as the results
        // file writes them.
        BadCase{"ADuplicatePairInTheOtherSpelling",
                Rows("Critical,a,a〜1,b,b1\nCritical,a,a～1,b,b1\n"),
                {{3, "2 行目と同じ組です"}}},
        BadCase{"TwoCategoriesInOneType",
                Rows("Critical,a,a1,b,b1\nCritical,a,a2,c,c2\n"),
                {{3, "Critical の行のカテゴリーが 2 行目と違います"}}},
        BadCase{"ADoubleQuoteTheResultsFileCannotHold",
                Rows("Critical,a,\"\"\"quoted\",b,b1\n"),
                {{2, "Flagged「\"quoted」に「\"」は使えません（結果ファイルの列がずれます）"}}},
        BadCase{"ThePathOutOfStim",
                Rows("Critical,a,../a1,b,b1\n"),
                {{2, "Flagged「../a1」に「/」「\\」は使えません（stim フォルダの中の名前です）"}}},
        BadCase{
            "ANameShiftJisCannotWrite",
            Rows("Critical,a,\xF0\x9F\x98\x80,b,b1\n"),
            {{2, "Flagged「\xF0\x9F\x98\x80」はシフトJIS で書けない文字を含みます（結果ファイルはシフトJIS です）"}}},
        BadCase{"ANameOver64Bytes",
                Rows("Critical,a," + std::string(65, 'x') + ",b,b1\nCritical,a," + std::string(64, 'y') + ",b,b2\n"),
                {{2, "Flagged が長すぎます（65 バイト。64 バイトまで）"}}},
        BadCase{"ACategoryOf5000Bytes",
                Rows("Critical," + std::string(5000, 'c') + ",a1,b,b1\n"),
                {{2, "FlaggedCategory が長すぎます（5000 バイト。64 バイトまで）"}}},
        BadCase{"NoCriticalPair", Rows("Filler,c,c1,d,d1\n"), {{0, "Critical の行がありません（1 組は必要です）"}}},
        BadCase{"TooManyPairs",
                ManyPairs(kMostCataloguePairs + 2),
                {{kMostCataloguePairs + 2, "組が多すぎます（Critical と Filler で 100 組まで）"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueFile, AtStartAFileThatCannotBeUsedIsNamedAndGivesNoCatalogue) {
  // Has to be made first: the file names below are relative and resolve inside this folder.
  TempWorkingDir folder;
  const CatalogueLoad missing = LoadCatalogue("faces.csv");
  EXPECT_FALSE(missing.catalogue.has_value());
  WriteBytes("bad.csv", Rows("Critical,a,a1,b,\r\n"));
  const CatalogueLoad bad = LoadCatalogue("bad.csv");
  EXPECT_FALSE(bad.catalogue.has_value());
  // Only the path followed directly by its reason is looked for, so the wording around them may
  // change freely.
  EXPECT_NE(missing.refusal.find((folder.Path() / "faces.csv").string() + "\nファイルがありません"), std::string::npos)
      << missing.refusal;
  EXPECT_NE(bad.refusal.find((folder.Path() / "bad.csv").string() + "\n2 行目: Other が空です"), std::string::npos)
      << bad.refusal;
  const CatalogueLoad builtIn = LoadCatalogue("");
  EXPECT_EQ(builtIn.catalogue, BuiltInStudyCatalogue());
  EXPECT_EQ(builtIn.refusal, "");
}

}  // namespace
