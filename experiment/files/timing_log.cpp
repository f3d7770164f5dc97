#include "experiment/files/timing_log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "experiment/files/study_cell.h"
#include "platform/cp932.h"
#include "platform/text_file.h"
#include "platform/translation.h"

namespace {

// The header without a column of it.
std::string Without(std::string header, TimingLogColumn column) {
  std::string cell(1, ',');  // appended apart, as in OrderCells
  cell += TimingLogColumnName(column);
  header.erase(header.find(cell), cell.size());
  return header;
}

// A lab's study's header names its Study column after the others; the
// built-in study's has none. An older log's form has neither AimedPicFrames
// nor Screen: the header of a dated file that takes its lines says so.
std::string HeaderFor(const Study& study, TimingLogForm form) {
  std::string header(kTimingLogHeader);
  if (form == TimingLogForm::Older)
    header = Without(Without(header, TimingLogColumn::AimedPicFrames), TimingLogColumn::Screen);
  if (!IsBuiltInStudy(study)) {
    header += ',';
    header += kStudyColumn;
  }
  return header + '\n';
}

// A lab's study's cell after a comma; the built-in study's lines have none.
std::string StudyCells(const Study& study) {
  if (IsBuiltInStudy(study)) return "";
  std::string cells(1, ',');  // appended apart, as in OrderCells
  cells += CsvCell(TextInFile(StudyCellText(study)));
  return cells;
}

std::string Decimal(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Milliseconds from `from` to `to`, or an empty cell when either is missing.
std::string Span(std::int64_t from, std::int64_t to) {
  if (from == kNoStamp || to == kNoStamp) return "";
  return Decimal(static_cast<double>(to - from) / 1e6, 3);
}

// A renderer's name may hold a comma ("llvmpipe (LLVM 15.0.6, 256 bits)"),
// and so does a stack: such a cell is quoted.
std::string DeviceCell(const std::string& device) {
  return CsvCell(platform::Cp932FromUtf8(device).value_or("unknown"));
}

// The columns that are the same on every line of the experiment.
std::string DisplayCells(const DisplayTiming& display) {
  return DeviceCell(display.Device) + "," + (display.WaitsForRefresh ? Decimal(display.RefreshMs, 3) : "") + "," +
         (display.WaitsForRefresh ? "1" : "0") + ",";
}

// A count of refreshes, or an empty cell where the display counts none.
std::string CountCell(std::int64_t count) { return count == kNoCount ? "" : std::to_string(count); }

// Which clock the onsets are on, the refreshes the display counted and the
// ones the probe was queued for.
std::string FrameCells(const TrialTiming& t, const DisplayTiming& display, TimingLogForm form) {
  std::string cells =
      std::string(OnsetSourceName(display.Onsets)) + "," + CountCell(t.PicFrames) + "," + CountCell(t.LateFrames);
  if (form == TimingLogForm::Current) {
    cells += ',';  // appended apart, as in OrderCells
    cells += CountCell(t.AimedPicFrames);
  }
  return cells;
}

// The header line of a file's bytes, without its line end; nullopt while
// it has no line end (a header cut short by a crash while the file was
// made: the log is new).
std::optional<std::string_view> FirstLine(std::string_view bytes) {
  const std::size_t end = bytes.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = bytes.substr(0, end);
  return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

bool NamesColumn(std::string_view header, std::string_view column) {
  for (std::size_t start = 0; start <= header.size();) {
    const std::size_t end = std::min(header.find(',', start), header.size());
    if (header.substr(start, end - start) == column) return true;
    start = end + 1;
  }
  return false;
}

std::string StampCells(const TrialTiming& t, std::int64_t origin) {
  std::string cells;
  for (const std::int64_t stamp :
       {t.FixOnset, t.PicOnset, t.SSent, t.ProbeOnset, t.ESent, t.Press, t.PressSeen, t.BlankOnset}) {
    cells += Span(origin, stamp) + ",";
  }
  return cells + Span(t.PicOnset, t.ProbeOnset) + "," + Span(t.ProbeOnset, t.Press) + "," +
         Span(origin, t.TriggerPictureSent) + "," + Span(origin, t.TriggerProbeSent);
}

// What the order was drawn from, after a comma: empty cells when unknown.
std::string OrderCells(const TrialOrderSource& order) {
  if (order.ExperimentInRun == 0) return ",,";
  // Appended piece by piece: GCC 12 at -O3 takes "," + std::to_string(...)
  // for an overlapping copy (-Wrestrict, a false alarm).
  std::string cells(1, ',');
  cells += std::to_string(order.SeedUsed);
  cells += ',';
  cells += std::to_string(order.ExperimentInRun);
  return cells;
}

}  // namespace

bool IsScreenCell(std::string_view cell) { return cell.starts_with(kScreenCellStart); }

const char* OnsetSourceName(platform::OnsetSource source) {
  switch (source) {
    case platform::OnsetSource::Present: return "present";
    case platform::OnsetSource::Oml: return "oml";
    case platform::OnsetSource::Composited: return "composited";
    case platform::OnsetSource::Xwayland: return "xwayland";
    case platform::OnsetSource::Wayland: return "wayland";
    case platform::OnsetSource::WaylandClock: return "wayland-clock";
    case platform::OnsetSource::HandedOver: return "handed-over";
  }
  return "handed-over";
}

TimingLogForm TimingLogFormOf(const std::string& path) {
  std::string bytes;
  if (platform::ReadFileBytes(path, bytes) != platform::ReadStatus::Read) return TimingLogForm::Current;
  const std::optional<std::string_view> header = FirstLine(bytes);
  if (!header || NamesColumn(*header, TimingLogColumnName(TimingLogColumn::AimedPicFrames)))
    return TimingLogForm::Current;
  return TimingLogForm::Older;
}

std::string TimingLines(const std::string& subject, const WritingTime& time, const TrialTable& table,
                        const TimingTable& timings, const DisplayTiming& display, const TrialOrderSource& order,
                        const Study& study, TimingLogForm form) {
  const std::int64_t origin = timings[0].FixOnset;
  const std::string originCell = origin == kNoStamp ? "" : Decimal(static_cast<double>(origin) / 1e9, 6);
  const std::string subjectCell = TextInFile(subject);
  const std::string shared = DateTimeColumns(time);
  const std::string displayCells = DisplayCells(display);
  std::string orderCells = OrderCells(order) + "," + DeviceCell(display.Stack);
  if (form == TimingLogForm::Current) {
    orderCells += ',';
    orderCells += DeviceCell(display.Screen);
  }
  orderCells += StudyCells(study);
  std::string lines;
  for (std::size_t i = 0; i < table.size(); ++i) {
    lines += subjectCell + "," + shared + std::to_string(table[i].Trial) + "," + displayCells + originCell + "," +
             StampCells(timings[i], origin) + "," + FrameCells(timings[i], display, form) + orderCells + "\n";
  }
  return lines;
}

LinesWritten WriteTimingLog(const std::string& subject, const TrialTable& table, const TimingTable& timings,
                            const DisplayTiming& display, const TrialOrderSource& order, const WritingTime& time,
                            const std::string& base, const Study& study) {
  return WriteExperimentLines(TimingLogLines(subject, table, timings, display, order, time, base, study), time);
}

ExperimentLines TimingLogLines(const std::string& subject, const TrialTable& table, const TimingTable& timings,
                               const DisplayTiming& display, const TrialOrderSource& order, const WritingTime& time,
                               const std::string& base, const Study& study) {
  const std::string name = base + kTimingLogSuffix;
  const TimingLogForm form = TimingLogFormOf(CsvPath(name));
  return {name,
          HeaderFor(study, form),
          TimingLines(subject, time, table, timings, display, order, study, form),
          {platform::TrNoop("タイミングログを開くことができません"),
           platform::TrNoop("この実験のタイミングログは、次のファイルに保存しました:\n"),
           platform::TrNoop("この実験のタイミングログは、どのファイルにも保存できませんでした。")}};
}
