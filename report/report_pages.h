// An experiment's page of the PDF report: its heading, its table, and three
// charts: the distributions of the kept reaction times with the probe where
// the sweet was and where the animal was; the reaction time of every trial
// in the order they ran, with removed answers, errors and unanswered trials
// marked; and the trial-level bias scores in the order the trials ran. With
// no kept answer of a critical trial there is no distribution: the page
// says so in its place.
#pragma once

#include "platform/pdf_document.h"
#include "report/report_table.h"

namespace report {

platform::PdfPage PageOf(const ExperimentReport& report);

}  // namespace report
