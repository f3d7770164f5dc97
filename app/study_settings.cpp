#include "app/study_settings.h"

#include "app/settings_store.h"

StudySettings StudySettingsFrom(const SettingsStore& settings) {
  StudySettings s;
  settings.GetInt("picture_ms", s.intervals.pictureMs);
  settings.GetInt("blank_ms", s.intervals.blankMs);
  return s;
}
