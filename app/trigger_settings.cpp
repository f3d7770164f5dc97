/*
 * Fills a TriggerSettings from the store; a getter that finds no key leaves the field's default in
 * place.
 */
#include "app/trigger_settings.h"

#include "app/settings_store.h"

TriggerSettings TriggerSettingsFrom(const SettingsStore& settings) {
  TriggerSettings s;
  settings.GetString("trigger_port", s.port);
  // A value without digits reads as 0, not as the default.
  settings.GetInt("trigger_baud", s.baud);
  settings.GetInt("trigger_picture", s.pictureCode);
  settings.GetInt("trigger_probe", s.probeCode);
  settings.GetInt("trigger_pulse_ms", s.pulseMs);
  return s;
}
