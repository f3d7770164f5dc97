#include "experiment/session/start_checks.h"

#include <utility>

#include "experiment/design/catalogue_file.h"
#include "platform/message_box.h"

namespace {

// A refusal to start, shown as an error; `passes` when there is none.
bool ShownUnless(bool passes, const std::string& refusal) {
  if (!passes) ShowMessage(refusal, MessageKind::Error);
  return passes;
}

}  // namespace

bool StudySettingsPass(const StudySettings& settings) {
  const StudySettingsCheck check = CheckStudySettings(settings);
  return ShownUnless(check.passes, check.refusal);
}

std::optional<StudyCatalogue> CatalogueToStart(const std::string& path) {
  CatalogueLoad load = LoadCatalogue(path);
  ShownUnless(load.catalogue.has_value(), load.refusal);
  return std::move(load.catalogue);
}

bool TriggerPortReady(const TriggerSettings& settings, std::unique_ptr<TriggerPort>& port) {
  TriggerPortOpening opening = OpenTriggerPort(settings);
  port = std::move(opening.port);
  return ShownUnless(opening.open, opening.refusal);
}
