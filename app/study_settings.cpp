#include "app/study_settings.h"

#include "app/settings_store.h"
#include "platform/cp932.h"

StudySettings StudySettingsFrom(const SettingsStore& settings) {
  StudySettings s;
  settings.GetInt("picture_ms", s.intervals.pictureMs);
  settings.GetInt("blank_ms", s.intervals.blankMs);
  settings.GetInt("practice_trials", s.practiceTrials);
  // The path as Linux names files: the settings file is Shift-JIS text.
  if (settings.GetString("catalogue", s.cataloguePath))
    s.cataloguePath = platform::Utf8FromCp932OrAsIs(s.cataloguePath);
  return s;
}
