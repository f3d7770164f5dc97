// The names of a subject's files: the results file "<subject ID>.csv" and
// the files the program writes beside it, each named by what it adds to the
// subject's ID. A subject ID may not end in one of these (SubjectIdProblem),
// so that no two subjects' files can meet.
#pragma once

#include <string_view>

// What a pilot's files add to the subject's name: "<subject ID>-pilot.csv",
// and its timing log "<subject ID>-pilot-timing.csv".
inline constexpr char kPilotSuffix[] = "-pilot";
// What the practice block's file adds to the subject's name (after a
// pilot's suffix in a pilot): "<subject ID>-practice.csv",
// "<subject ID>-pilot-practice.csv". It is in the results format.
inline constexpr char kPracticeSuffix[] = "-practice";
// What the timing log adds to the results file's name: "<base>-timing.csv"
// beside "<base>.csv".
inline constexpr char kTimingLogSuffix[] = "-timing";
// What a report's pages add to the name of the results file they were made
// from: "<base>-report.pdf" beside "<base>.csv".
inline constexpr char kReportSuffix[] = "-report";

// Every ending above: the timing log, a pilot's files, the practice's, the
// report's pages.
inline constexpr std::string_view kCompanionSuffixes[] = {kTimingLogSuffix, kPilotSuffix, kPracticeSuffix,
                                                          kReportSuffix};
