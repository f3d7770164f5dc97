#include "experiment/journal_file.h"

#include "platform/durable_file.h"
#include "platform/text_file.h"

namespace {

// How many numbered names to try for a damaged journal.
constexpr int kDamagedNames = 100;

std::string DamagedName(int number) { return "Brenzil-journal-damaged-" + std::to_string(number) + ".bin"; }

}  // namespace

bool WriteJournalFile(const JournalState& state) {
  return platform::ReplaceFileDurably(kJournalFileName, JournalBytes(state));
}

FoundJournal FindJournal() {
  if (!platform::PathExists(kJournalFileName)) return {};
  // Something at the journal's place that cannot be read counts as damaged:
  // it is kept aside and reported like any other damage.
  const std::optional<std::string> bytes = platform::ReadFileBytes(kJournalFileName);
  std::optional<JournalState> state = ReadJournal(bytes.value_or(""));
  if (!bytes || !state) return {FoundJournal::Kind::Damaged, {}};
  return {FoundJournal::Kind::Readable, std::move(*state)};
}

std::optional<std::string> KeepDamagedJournal() {
  for (int number = 1; number <= kDamagedNames; ++number) {
    const std::string name = DamagedName(number);
    if (platform::PathExists(name)) continue;
    if (!platform::RenameFileDurably(kJournalFileName, name)) return std::nullopt;
    return platform::FullPath(name);
  }
  return std::nullopt;
}

bool RemoveJournalFile() { return platform::RemoveFileDurably(kJournalFileName); }
