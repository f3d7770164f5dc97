#include "app/study_settings.h"

#include <cstdint>
#include <optional>
#include <string>

#include "app/settings_store.h"

namespace {

// A strict key: its value, as written, is kept for the check at Start, and
// read into `value` when it is a whole decimal number.
void ReadStrict(const SettingsStore& settings, const char* key, std::int32_t& value, StudySettings& s) {
  std::string written;
  if (!settings.GetString(key, written)) return;
  s.written[key] = written;
  if (const std::optional<std::int32_t> number = WholeDecimal(written)) value = *number;
}

}  // namespace

StudySettings StudySettingsFrom(const SettingsStore& settings) {
  StudySettings s;
  ReadStrict(settings, "picture_ms", s.intervals.pictureMs, s);
  ReadStrict(settings, "blank_ms", s.intervals.blankMs, s);
  ReadStrict(settings, "practice_trials", s.practiceTrials, s);
  ReadStrict(settings, "viewing_distance_cm", s.viewingDistanceCm, s);
  settings.GetString("catalogue", s.cataloguePath);
  return s;
}
