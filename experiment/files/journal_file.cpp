#include "experiment/files/journal_file.h"

#include <cstdint>

#include "platform/durable_file.h"
#include "platform/text_file.h"

namespace {

// How many numbered names to try for a damaged journal.
constexpr int kDamagedNames = 100;

// The journal this program made last, while it is at its place: the size
// of its slots (0: none) and the sequence number of its newest copy.
struct OwnJournal {
  std::uint32_t slotSize = 0;
  std::uint32_t sequence = 0;
};
OwnJournal g_own;

bool CreateJournalFile(JournalState state) {
  state.Sequence = 0;
  const std::uint32_t slotSize = SlotSizeFor(state);
  g_own = {};
  if (!platform::ReplaceFileDurably(kJournalFileName, NewJournalFile(state, slotSize))) return false;
  g_own = {slotSize, 0};
  return true;
}

std::string DamagedName(int number) { return "Brenzil-journal-damaged-" + std::to_string(number) + ".bin"; }

}  // namespace

bool WriteJournalFile(const JournalState& state) {
  if (g_own.slotSize == 0) return CreateJournalFile(state);
  JournalState next = state;
  next.Sequence = g_own.sequence + 1;
  const std::string slot = JournalSlot(next, g_own.slotSize);
  // A copy that has outgrown its slot, or a file that is gone, starts a new
  // journal.
  if (slot.empty() || !platform::OverwriteDurably(kJournalFileName, SlotOffset(next, g_own.slotSize), slot)) {
    return CreateJournalFile(state);
  }
  g_own.sequence = next.Sequence;
  return true;
}

FoundJournal FindJournal() {
  std::string bytes;
  const platform::ReadStatus status = platform::ReadFileBytes(kJournalFileName, bytes);
  if (status == platform::ReadStatus::Missing) return {};
  // Something at the journal's place that cannot be read (a folder, no
  // permission) counts as damaged: it is kept aside and reported like any
  // other damage.
  std::optional<JournalState> state = ReadJournal(bytes);
  if (status == platform::ReadStatus::Unreadable || !state) return {FoundJournal::Kind::Damaged, {}, {}};
  std::optional<DamagedNewestCopy> damagedNewest = DamagedCopyAfter(bytes, *state);
  return {FoundJournal::Kind::Readable, std::move(*state), damagedNewest};
}

std::optional<std::string> KeepDamagedJournal() {
  for (int number = 1; number <= kDamagedNames; ++number) {
    const std::string name = DamagedName(number);
    if (platform::PathExists(name)) continue;
    if (!platform::RenameFileDurably(kJournalFileName, name)) return std::nullopt;
    g_own = {};
    return platform::FullPath(name);
  }
  return std::nullopt;
}

bool RemoveJournalFile() {
  g_own = {};
  return platform::RemoveFileDurably(kJournalFileName);
}
