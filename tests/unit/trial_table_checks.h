// Checks of a whole trial table, shared by the tests of the trial list and of
// the set-up that builds it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>

#include "experiment/design/stimulus_catalogue.h"
#include "experiment/design/trial_record.h"

struct ExpectedRow {
  int position;  // 0-based table index
  int trType, trNo, lStim;
  const char* lFile;  // UTF-8
  const char* rFile;
  int tgtSide;
};

// The worked example: the table built with no draw made since seeding with 1.
inline constexpr ExpectedRow kSeedOneWorkedExample[] = {
    {0, 0, 1, 1, "白い靴", "白い椅子", 1},           {1, 1, 9, 1, "チョコワッフル", "モルモット", 0},
    {2, 1, 9, 1, "チョコワッフル", "モルモット", 1}, {3, 1, 15, 0, "鶏", "マドレーヌ", 0},
    {4, 1, 14, 1, "マシュマロ", "シロクマ", 1},      {79, 1, 3, 1, "パフェ", "ネコ", 0},
};

inline void ExpectRows(const TrialTable& table, std::span<const ExpectedRow> rows) {
  for (const ExpectedRow& row : rows) {
    const TrialRecord& record = table[row.position];
    SCOPED_TRACE("Trial " + std::to_string(row.position + 1));
    EXPECT_EQ(record.Trial, row.position + 1);
    EXPECT_EQ(record.TrType, row.trType);
    EXPECT_EQ(record.TrNo, row.trNo);
    EXPECT_EQ(record.LStim, row.lStim);
    EXPECT_EQ(record.RStim, 1 - row.lStim);
    EXPECT_EQ(record.LFile, row.lFile);
    EXPECT_EQ(record.RFile, row.rFile);
    EXPECT_EQ(record.TgtSide, row.tgtSide);
  }
}

inline bool SameTable(const TrialTable& a, const TrialTable& b) {
  for (int p = 0; p < kTrialCount; ++p) {
    const TrialRecord& x = a[p];
    const TrialRecord& y = b[p];
    if (std::tie(x.Trial, x.TrType, x.TrNo, x.LStim, x.RStim, x.LFile, x.RFile, x.TgtSide, x.Resp, x.RT, x.Error) !=
        std::tie(y.Trial, y.TrType, y.TrNo, y.LStim, y.RStim, y.LFile, y.RFile, y.TgtSide, y.Resp, y.RT, y.Error)) {
      return false;
    }
  }
  return true;
}

// The design holds whatever the order: each pair four times, once for each
// arrangement and probe side, the right names on the right sides, numbered
// 1..80 and with no response yet.
inline void ExpectDesignInvariants(const TrialTable& table) {
  std::set<std::tuple<int, int, int, int>> combinations;  // type, number, LStim, TgtSide
  std::map<int, int> perType;
  int probeLeft = 0;
  int flaggedLeft = 0;
  for (int p = 0; p < kTrialCount; ++p) {
    const TrialRecord& r = table[p];
    EXPECT_EQ(r.Trial, p + 1);
    EXPECT_EQ(r.Resp, -1);
    EXPECT_EQ(r.RT, 0);
    EXPECT_EQ(r.Error, 0);
    ASSERT_TRUE(r.TrType == 0 || r.TrType == 1);
    const int pairs = r.TrType == 1 ? StimulusCatalogue::kCriticalPairs : StimulusCatalogue::kFillerPairs;
    ASSERT_GE(r.TrNo, 1);
    ASSERT_LE(r.TrNo, pairs);
    ASSERT_TRUE(r.LStim == 0 || r.LStim == 1);
    EXPECT_EQ(r.LStim + r.RStim, 1);
    const std::string& flagged = r.TrType == 1 ? g_catalogue.SweetNames[r.TrNo - 1] : g_catalogue.ShoeNames[r.TrNo - 1];
    const std::string& other =
        r.TrType == 1 ? g_catalogue.AnimalNames[r.TrNo - 1] : g_catalogue.FurnitureNames[r.TrNo - 1];
    EXPECT_EQ(r.LFile, r.LStim == 1 ? flagged : other);
    EXPECT_EQ(r.RFile, r.LStim == 1 ? other : flagged);
    combinations.emplace(r.TrType, r.TrNo, r.LStim, r.TgtSide);
    ++perType[r.TrType];
    probeLeft += r.TgtSide == 0;
    flaggedLeft += r.LStim == 1;
  }
  EXPECT_EQ(combinations.size(), 80u) << "each pair with all four arrangement/probe combinations";
  EXPECT_EQ(perType[1], 64);
  EXPECT_EQ(perType[0], 16);
  EXPECT_EQ(probeLeft, 40);
  EXPECT_EQ(flaggedLeft, 40);
}
