#include "app/trigger_settings.h"

#include "app/settings_store.h"
#include "platform/cp932.h"

TriggerSettings TriggerSettingsFrom(const SettingsStore& settings) {
  TriggerSettings s;
  // The path as Linux names files: the settings file is Shift-JIS text.
  if (settings.GetString("trigger_port", s.port)) s.port = platform::Utf8FromCp932OrAsIs(s.port);
  settings.GetInt("trigger_baud", s.baud);
  settings.GetInt("trigger_picture", s.pictureCode);
  settings.GetInt("trigger_probe", s.probeCode);
  settings.GetInt("trigger_pulse_ms", s.pulseMs);
  return s;
}
