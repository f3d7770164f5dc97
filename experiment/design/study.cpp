/*
 * Decides whether a study's settings can be used and words the refusal when they cannot.
 * BoundedSettings ties each key to its parsed value, bounds and message line, and Usable judges
 * it, preferring the file's own text as read by WholeDecimal. StudySettingProblems turns each
 * failure into a translated line, and CheckStudySettings joins those lines into one message.
 */
#include "experiment/design/study.h"

#include <algorithm>
#include <limits>

#include "platform/translation.h"

namespace {

// Marked for translation here, translated where the message is shown.
constexpr const char* kMillisecondsLine = platform::TrNoop("%1 = %2（%3～%4 ミリ秒）");
constexpr const char* kTrialsLine = platform::TrNoop("%1 = %2（%3～%4 試行）");
constexpr const char* kCentimetresLine = platform::TrNoop("%1 = %2（%3～%4 cm、または 0 で指定なし）");
constexpr const char* kCannotStart =
    platform::TrNoop("Vorlith.ini の次の設定が使えないため、実験を始められません:\n%1");

struct BoundedSetting {
  const char* key;
  std::int32_t value;
  IntervalBounds bounds;
  const char* line;
  bool zeroIsNone = false;  // 0 means "not given", and is taken
};

// Row order is the order of the lines in the refusal.
std::vector<BoundedSetting> BoundedSettings(const StudySettings& s) {
  return {{"picture_ms", s.intervals.pictureMs, kPictureMsBounds, kMillisecondsLine},
          {"blank_ms", s.intervals.blankMs, kBlankMsBounds, kMillisecondsLine},
          {"practice_trials", s.practiceTrials, kPracticeTrialsBounds, kTrialsLine},
          {"viewing_distance_cm", s.viewingDistanceCm, kViewingDistanceCmBounds, kCentimetresLine, true}};
}

bool Within(std::int32_t value, IntervalBounds bounds) { return value >= bounds.least && value <= bounds.most; }
// With zeroIsNone, 0 passes although it lies outside the bounds: a viewing distance of 0 is taken,
// while 5 is refused (bounds 10 to 500).
bool Takes(const BoundedSetting& setting, std::int32_t value) {
  return Within(value, setting.bounds) || (setting.zeroIsNone && value == 0);
}

// A setting can be used when the file's value is a whole decimal number in
// its bounds (or, without one, the default or the value given is).
bool Usable(const BoundedSetting& setting, const std::map<std::string, std::string>& written) {
  // The written text outranks the parsed value: "3s" for picture_ms leaves the default 3000, which
  // would pass by itself.
  const auto value = written.find(setting.key);
  if (value == written.end()) return Takes(setting, setting.value);
  const std::optional<std::int32_t> number = WholeDecimal(value->second);
  return number && Takes(setting, *number);
}

}  // namespace

bool operator==(const TrialIntervals& a, const TrialIntervals& b) {
  return a.pictureMs == b.pictureMs && a.blankMs == b.blankMs;
}

std::optional<std::int32_t> WholeDecimal(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  // Refuses "" and a lone "-", and also "--5", since only one minus was removed.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::int64_t value = 0;
  for (const char digit : text) {
    // Capping at 2^32 after each digit keeps the next multiplication within 64 bits, yet stays
    // beyond the 32-bit range for either sign. So "99999999999" stops at 4294967296 and the clamp
    // below returns 2147483647.
    value = std::min<std::int64_t>(value * 10 + (digit - '0'), std::int64_t{1} << 32);
  }
  value = negative ? -value : value;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

std::vector<std::string> StudySettingProblems(const StudySettings& settings) {
  std::vector<std::string> lines;
  for (const BoundedSetting& setting : BoundedSettings(settings)) {
    if (Usable(setting, settings.written)) continue;
    const auto written = settings.written.find(setting.key);
    const std::string value = written != settings.written.end() ? written->second : std::to_string(setting.value);
    lines.push_back(platform::Tr(
        setting.line, {setting.key, value, std::to_string(setting.bounds.least), std::to_string(setting.bounds.most)}));
  }
  return lines;
}

StudySettingsCheck CheckStudySettings(const StudySettings& settings) {
  const std::vector<std::string> problems = StudySettingProblems(settings);
  // An empty refusal is what Passes() takes as success.
  if (problems.empty()) return {};
  std::string lines;
  for (const std::string& problem : problems) lines += (lines.empty() ? "" : "\n") + problem;
  return {platform::Tr(kCannotStart, {lines})};
}
