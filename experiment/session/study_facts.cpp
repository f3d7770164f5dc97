/*
 * Composes the read-only text of the set-up dialog from the settings, the catalogue, the start-up
 * seed and the results already on disk. StudyFacts joins four lines, while SeedFact and
 * SubjectFileFact give one line each. Values enter the translated sentences by placeholder number,
 * so the order of each argument list must match its text.
 */
#include "experiment/session/study_facts.h"

#include <filesystem>
#include <optional>

#include "experiment/files/csv_append.h"
#include "experiment/files/results_file.h"
#include "experiment/files/results_history.h"
#include "experiment/files/subject_id.h"
#include "platform/translation.h"

namespace {

std::string Number(std::size_t value) { return std::to_string(value); }

std::string Catalogue(const StudySettings& settings, const StudyCatalogue& catalogue) {
  const std::string critical = Number(catalogue.critical.size());
  const std::string filler = Number(catalogue.filler.size());
  const std::string trials = Number(static_cast<std::size_t>(catalogue.TrialCount()));
  if (settings.cataloguePath.empty())
    return platform::Tr("課題: 組み込みのカタログ（重要な組 %1、フィラーの組 %2、%3 試行）",
                        {critical, filler, trials});
  // Only the last part of the path is shown: "/lab/lists/animals.csv" gives "animals.csv". The
  // file name takes %1 here, which moves each count one place up from the built-in text.
  const std::string file = std::filesystem::path(settings.cataloguePath).filename().string();
  return platform::Tr("課題: %1（重要な組 %2、フィラーの組 %3、%4 試行）", {file, critical, filler, trials});
}

std::string Categories(const StudyCatalogue& catalogue) {
  const PairCategories& critical = catalogue.criticalCategories;
  const PairCategories& filler = catalogue.fillerCategories;
  // Filler categories are left out when no filler pair would use them.
  if (catalogue.filler.empty()) return platform::Tr("カテゴリー: %1 と %2（重要）", {critical.flagged, critical.other});
  return platform::Tr("カテゴリー: %1 と %2（重要）、%3 と %4（フィラー）",
                      {critical.flagged, critical.other, filler.flagged, filler.other});
}

}  // namespace

std::string StudyFacts(const StudySettings& settings, const StudyCatalogue& catalogue, const std::string& folder) {
  const TrialIntervals& intervals = settings.intervals;
  return Catalogue(settings, catalogue) + "\n" + Categories(catalogue) + "\n" +
         platform::Tr("画像 %1 ミリ秒、空白 %2 ミリ秒、練習試行 %3",
                      {std::to_string(intervals.pictureMs), std::to_string(intervals.blankMs),
                       std::to_string(settings.practiceTrials)}) +
         "\n" + platform::Tr("ファイルの保存先: %1", {folder});
}

std::string SeedFact(const SetUpValues& values) {
  // Taken from `order`, not from randomSeed: that one is the seed kept for the next start-up and
  // may already differ.
  const std::string seed = std::to_string(values.order.SeedUsed);
  if (values.seedFromClock)
    return platform::Tr(
        "この実験の並び順は、起動時に時計から取った乱数初期値 %1 で決まります。ここに入力した乱数初期値は、次に "
        "Brenzil を起動したあとの実験の並び順を決めます。",
        {seed});
  return platform::Tr(
      "この実験の並び順は、起動時の乱数初期値 %1 で決まります。ここに入力した乱数初期値は、次に Brenzil "
      "を起動したあとの実験の並び順を決めます。",
      {seed});
}

std::string SubjectFileFact(const std::string& subjectId, bool pilot) {
  if (SubjectIdProblem(subjectId)) return {};
  // The ID is rewritten just as the dialog does on OK, so the file named here matches the ID it
  // will keep. A pilot has a base of its own, so its history is looked up separately.
  const std::string base = ResultsFileBase(SubjectIdAsWritten(subjectId).value_or(subjectId), pilot);
  const std::string file = CsvPath(base);
  const std::optional<ResultsHistory> history = ResultsHistoryOf(base);
  if (!history) return platform::Tr("結果ファイル %1 はまだありません。この実験で新しく作られます。", {file});
  // No history means there is no file yet; a history of zero means the file exists but no
  // experiment was counted in it, so there is no date to show.
  if (history->experiments == 0)
    return platform::Tr("結果ファイル %1 はすでにあります。この実験はその後に追加されます。", {file});
  if (history->experiments == 1)
    return platform::Tr("結果ファイル %1 には、すでに実験が 1 回あります（%2 %3）。この実験はその後に追加されます。",
                        {file, history->lastDate, history->lastTime});
  return platform::Tr(
      "結果ファイル %1 には、すでに実験が %2 回あります（最後は %3 %4）。この実験はその後に追加されます。",
      {file, std::to_string(history->experiments), history->lastDate, history->lastTime});
}
