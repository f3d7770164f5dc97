#include "experiment/design/study.h"

#include "platform/message_box.h"
#include "platform/translation.h"

namespace {

// The unit a setting's bounds are given in, closing the bracket.
constexpr const char* kMilliseconds = platform::TrNoop(" ミリ秒）");
constexpr const char* kTrials = platform::TrNoop(" 試行）");

std::string OutOfBounds(const char* key, std::int32_t value, IntervalBounds bounds, const char* unit) {
  if (value >= bounds.least && value <= bounds.most) return {};
  return std::string(key) + " = " + std::to_string(value) + platform::Tr("（") + std::to_string(bounds.least) +
         platform::Tr("～") + std::to_string(bounds.most) + platform::Tr(unit);
}

}  // namespace

Study g_study;

bool operator==(const TrialIntervals& a, const TrialIntervals& b) {
  return a.pictureMs == b.pictureMs && a.blankMs == b.blankMs;
}

std::string StudySettingOutOfBounds(const StudySettings& settings) {
  if (std::string bad = OutOfBounds("picture_ms", settings.intervals.pictureMs, kPictureMsBounds, kMilliseconds);
      !bad.empty())
    return bad;
  if (std::string bad = OutOfBounds("blank_ms", settings.intervals.blankMs, kBlankMsBounds, kMilliseconds);
      !bad.empty())
    return bad;
  return OutOfBounds("practice_trials", settings.practiceTrials, kPracticeTrialsBounds, kTrials);
}

bool CheckStudySettings(const StudySettings& settings) {
  const std::string bad = StudySettingOutOfBounds(settings);
  if (bad.empty()) return true;
  AfxMessageBox(platform::Tr("Vorlith.ini の設定が範囲外のため、実験を始められません:\n") + bad, MB_OK | MB_ICONERROR);
  return false;
}
