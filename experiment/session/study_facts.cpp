/*
 * Composes the text shown under the set-up dialog's fields, so that the experimenter can check the
 * study before starting. StudyFacts joins four lines: the catalogue with its counts, the
 * categories, the intervals with the practice trials, and the folder.
 */
#include "experiment/session/study_facts.h"

#include <filesystem>

#include "platform/translation.h"

namespace {

std::string Number(std::size_t value) { return std::to_string(value); }

std::string Catalogue(const StudySettings& settings, const StudyCatalogue& catalogue) {
  const std::string critical = Number(catalogue.critical.size());
  const std::string filler = Number(catalogue.filler.size());
  const std::string trials = Number(static_cast<std::size_t>(catalogue.TrialCount()));
  // An empty path stands for the built-in catalogue, which has no file to name.
  if (settings.cataloguePath.empty())
    return platform::Tr("課題: 組み込みのカタログ（重要な組 %1、フィラーの組 %2、%3 試行）",
                        {critical, filler, trials});
  // Only the last part of the path is shown, so "labs/a.csv" appears as "a.csv".
  const std::string file = std::filesystem::path(settings.cataloguePath).filename().string();
  return platform::Tr("課題: %1（重要な組 %2、フィラーの組 %3、%4 試行）", {file, critical, filler, trials});
}

std::string Categories(const StudyCatalogue& catalogue) {
  const PairCategories& critical = catalogue.criticalCategories;
  const PairCategories& filler = catalogue.fillerCategories;
  // With no filler pairs, their category names would describe nothing in the study, so they are
  // left out.
  if (catalogue.filler.empty()) return platform::Tr("カテゴリー: %1 と %2（重要）", {critical.flagged, critical.other});
  return platform::Tr("カテゴリー: %1 と %2（重要）、%3 と %4（フィラー）",
                      {critical.flagged, critical.other, filler.flagged, filler.other});
}

}  // namespace

std::string StudyFacts(const StudySettings& settings, const StudyCatalogue& catalogue, const std::string& folder) {
  const TrialIntervals& intervals = settings.intervals;
  // Newlines go between the lines only, with none at the end.
  return Catalogue(settings, catalogue) + "\n" + Categories(catalogue) + "\n" +
         platform::Tr("画像 %1 ミリ秒、空白 %2 ミリ秒、練習試行 %3",
                      {std::to_string(intervals.pictureMs), std::to_string(intervals.blankMs),
                       std::to_string(settings.practiceTrials)}) +
         "\n" + platform::Tr("ファイルの保存先: %1", {folder});
}
