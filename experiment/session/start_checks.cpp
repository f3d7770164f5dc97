/*
 * Each check gets a refusal text from the code it calls and passes it to NoRefusal, which shows it
 * unless it is empty.
 */
#include "experiment/session/start_checks.h"

#include <utility>

#include "experiment/design/catalogue_file.h"
#include "platform/message_box.h"

bool NoRefusal(const std::string& refusal) {
  if (!refusal.empty()) ShowMessage(refusal, MessageKind::Error);
  return refusal.empty();
}

bool StudySettingsPass(const StudySettings& settings) { return NoRefusal(CheckStudySettings(settings).refusal); }

std::optional<StudyCatalogue> CatalogueToStart(const std::string& path) {
  CatalogueLoad load = LoadCatalogue(path);
  NoRefusal(load.refusal);
  return std::move(load.catalogue);
}

bool TriggerPortReady(const TriggerSettings& settings, std::unique_ptr<TriggerPort>& port) {
  TriggerPortOpening opening = OpenTriggerPort(settings);
  // Handed over before the verdict, so even a refused opening replaces whatever `port` held.
  port = std::move(opening.port);
  return NoRefusal(opening.refusal);
}
