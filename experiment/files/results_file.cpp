/*
 * Turns a trial table into the text of a results or practice file. ResultsFileLines builds the
 * header and one line per record, in table order, and picks the failure messages, but writes
 * nothing; WriteResults passes its result to WriteExperimentLines. Recovery calls ResultsFileLines
 * itself to rebuild a journal's lines, so the text must depend on the arguments alone.
 */
#include "experiment/files/results_file.h"

#include <cstdint>
#include <string>

#include "platform/translation.h"

namespace {

std::string CategoryOf(const StudyCatalogue& catalogue, const TrialRecord& record, std::int32_t flag) {
  // The practice type is tested first, because CategoriesOf is told only whether TrType is
  // nonzero.
  const PairCategories& categories =
      record.TrType == kPracticeTrial ? catalogue.practiceCategories : catalogue.CategoriesOf(record.TrType != 0);
  return TextInFile(flag != 0 ? categories.flagged : categories.other);
}

const char* TypeNameOf(const TrialRecord& record) {
  return record.TrType == kPracticeTrial ? kPracticeTypeName : TrialTypeName(record.TrType != 0);
}

std::string DataLine(const std::string& subject, const WritingTime& time, const StudyCatalogue& catalogue,
                     const TrialRecord& r) {
  // DateTimeColumns has to bring the comma after the time, as none is added before the trial
  // number. Only TrNo and LStim have a space before them: "Critical, 7, sweet,animal".
  return subject + "," + DateTimeColumns(time) + std::to_string(r.Trial) + "," + TypeNameOf(r) + ", " +
         std::to_string(r.TrNo) + ", " + CategoryOf(catalogue, r, r.LStim) + "," + CategoryOf(catalogue, r, r.RStim) +
         "," + TextInFile(r.LFile) + "," + TextInFile(r.RFile) + "," + std::to_string(r.TgtSide) + "," +
         std::to_string(r.Resp) + "," + std::to_string(r.RT) + "," + std::to_string(r.Error) + "\n";
}

std::string DataLines(const std::string& subject, const WritingTime& time, const TrialTable& table,
                      const StudyCatalogue& catalogue) {
  std::string lines;
  for (const TrialRecord& record : table) lines += DataLine(subject, time, catalogue, record);
  return lines;
}

}  // namespace

std::string ResultsFileBase(const std::string& subject, bool pilot) { return subject + (pilot ? kPilotSuffix : ""); }

LinesWritten WriteResults(const std::string& subject, const TrialTable& table, const WritingTime& time) {
  return WriteResults(subject, table, time, subject);
}

LinesWritten WriteResults(const std::string& subject, const TrialTable& table, const WritingTime& time,
                          const std::string& base, const StudyCatalogue& catalogue) {
  return WriteExperimentLines(ResultsFileLines(subject, table, time, base, catalogue), time);
}

ExperimentLines ResultsFileLines(const std::string& subject, const TrialTable& table, const WritingTime& time,
                                 const std::string& base, const StudyCatalogue& catalogue) {
  // The first record decides for the whole table. The size is checked before it is read, since
  // recovery passes an empty table for a practice block with no answer.
  const bool practice = table.size() != 0 && table[0].TrType == kPracticeTrial;
  const CsvFileMessages messages =
      practice ? CsvFileMessages{platform::TrNoop("練習試行のファイルを開くことができません"),
                                 platform::TrNoop("練習試行の結果は、次のファイルに保存しました:\n"),
                                 platform::TrNoop("練習試行の結果は、どのファイルにも保存できませんでした。")}
               : CsvFileMessages{platform::TrNoop("データファイルを開くことができません"),
                                 platform::TrNoop("この実験の結果は、次のファイルに保存しました:\n"),
                                 platform::TrNoop("この実験の結果は、どのファイルにも保存できませんでした。")};
  // The subject is converted here once for all lines, so DataLine adds it unchanged.
  return {base, std::string(kResultsHeader) + "\n", DataLines(TextInFile(subject), time, table, catalogue), messages};
}
