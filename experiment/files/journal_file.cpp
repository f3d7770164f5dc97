#include "experiment/files/journal_file.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "experiment/files/crc32.h"
#include "experiment/files/folder_lock.h"
#include "platform/durable_file.h"
#include "platform/text_file.h"
#include "platform/user_folders.h"

namespace {

namespace fs = std::filesystem;

// How many numbered names to try for a damaged journal.
constexpr int kDamagedNames = 100;

// The state folder's journal begins with this and the study folder's full
// path, on a line of its own: anyone who looks there sees whose it is, and
// a journal is only ever recovered into the folder it names.
constexpr std::string_view kStateJournalLabel = "Brenzil journal of the folder ";
constexpr std::string_view kStateJournalPrefix = "journal-";

// The journal this program made last, while it is at its place: where, the
// size of its slots (0: none made there yet) and the sequence number of its
// newest copy.
struct OwnJournal {
  JournalPlace place = JournalPlace::Folder;
  std::uint32_t slotSize = 0;
  std::uint32_t sequence = 0;
};
OwnJournal g_own;
// True while the state folder's journal of the current folder is this
// program's (made, or adopted by recovery): only then may it go.
bool g_stateCopyOwn = false;

// What the last write that took holds, and where: the trials a message
// may say are kept when a later write fails.
struct HeldState {
  JournalPlace place = JournalPlace::Nowhere;
  std::int32_t finished = 0;
  TrialTable trials;
};
HeldState g_held;

void Hold(JournalPlace place, const JournalState& state) {
  g_held = {place, state.experiment.finished, state.experiment.trials};
}

bool SameFinishedTrials(const TrialTable& a, const TrialTable& b, std::int32_t finished) {
  if (a.size() != b.size() || static_cast<std::size_t>(finished) > a.size()) return false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(finished); ++i) {
    const TrialRecord &x = a[i], &y = b[i];
    if (x.Trial != y.Trial || x.LFile != y.LFile || x.RFile != y.RFile || x.Resp != y.Resp || x.RT != y.RT ||
        x.Error != y.Error) {
      return false;
    }
  }
  return true;
}

std::string StateFolder() { return platform::UserStateFolder("brenzil"); }

// The state folder's name for a study folder's journal: the folder's path
// is too long for a file name, its CRC-32 is not, and the first line says
// the rest.
std::string StateJournalName(const std::string& folder) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", Crc32(folder));
  return std::string(kStateJournalPrefix) + hex + ".bin";
}

std::string FolderLine(const std::string& folder) { return std::string(kStateJournalLabel) + folder + "\n"; }

// What stands before the journal's slots in the file at `place`.
std::string PrefixAt(JournalPlace place) {
  return place == JournalPlace::StateFolder ? FolderLine(CurrentFolder()) : std::string();
}

// The folder a state journal's bytes name, when they begin with its line.
std::optional<std::string> FolderNamedBy(std::string_view bytes) {
  const std::size_t end = bytes.find('\n');
  if (!bytes.starts_with(kStateJournalLabel) || end == std::string_view::npos) return std::nullopt;
  return std::string(bytes.substr(kStateJournalLabel.size(), end - kStateJournalLabel.size()));
}

bool CreateJournalAt(JournalPlace place, JournalState state) {
  state.Sequence = 0;
  const std::uint32_t slotSize = SlotSizeFor(state);
  const std::string path = JournalPath(place);
  g_own = {place, 0, 0};
  if (path.empty()) return false;
  if (place == JournalPlace::StateFolder) {
    if (!platform::MakeUserFolder(StateFolder())) return false;
    // A journal there that this program did not make is another's (recovery
    // settles this folder's before an experiment starts): it stays.
    if (!g_stateCopyOwn && platform::PathExists(path)) return false;
  }
  if (!platform::ReplaceFileDurably(path, PrefixAt(place) + NewJournalFile(state, slotSize))) return false;
  g_own = {place, slotSize, 0};
  if (place == JournalPlace::StateFolder) g_stateCopyOwn = true;
  return true;
}

// The state as the next copy of the journal at `place`, overwriting its
// older slot; a copy that has outgrown its slot, or a file that is gone,
// starts a new journal there.
bool WriteJournalAt(JournalPlace place, const JournalState& state) {
  if (g_own.place != place || g_own.slotSize == 0) return CreateJournalAt(place, state);
  JournalState next = state;
  next.Sequence = g_own.sequence + 1;
  const std::string slot = JournalSlot(next, g_own.slotSize);
  const std::uint64_t offset = PrefixAt(place).size() + SlotOffset(next, g_own.slotSize);
  if (slot.empty() || !platform::OverwriteDurably(JournalPath(place), offset, slot)) {
    return CreateJournalAt(place, state);
  }
  g_own.sequence = next.Sequence;
  return true;
}

std::string DamagedPath(JournalPlace place, int number) {
  const std::string suffix = "-damaged-" + std::to_string(number) + ".bin";
  if (place == JournalPlace::Folder) return "Brenzil-journal" + suffix;
  const std::string path = JournalPath(place);
  return path.substr(0, path.size() - std::string_view(".bin").size()) + suffix;
}

}  // namespace

std::string JournalPath(JournalPlace place) {
  if (place == JournalPlace::Folder) return kJournalFileName;
  const std::string folder = StateFolder();
  return folder.empty() ? std::string() : folder + "/" + StateJournalName(CurrentFolder());
}

namespace {

// The folder while it takes the journal, else the state folder.
JournalPlace WriteWherever(const JournalState& state) {
  // Once the folder has failed, the rest of the experiment stays in the
  // state folder: a folder that took one write again may refuse the next.
  if (g_own.place == JournalPlace::StateFolder && g_own.slotSize != 0) {
    if (WriteJournalAt(JournalPlace::StateFolder, state)) return JournalPlace::StateFolder;
    g_own = {};
    return JournalPlace::Nowhere;
  }
  if (WriteJournalAt(JournalPlace::Folder, state)) {
    // A copy this program left in the state folder when neither place
    // took the journal is older than this one.
    if (g_stateCopyOwn) RemoveJournalAt(JournalPlace::StateFolder);
    return JournalPlace::Folder;
  }
  if (!CreateJournalAt(JournalPlace::StateFolder, state)) {
    g_own = {};
    return JournalPlace::Nowhere;
  }
  // The folder's copy is older now; where it cannot go (a read-only
  // filesystem), recovery tells it from the newer one.
  platform::RemoveFileDurably(kJournalFileName);
  return JournalPlace::StateFolder;
}

}  // namespace

JournalPlace WriteJournalFile(const JournalState& state) {
  const JournalPlace place = WriteWherever(state);
  if (place != JournalPlace::Nowhere) Hold(place, state);
  return place;
}

JournalPlace JournalHolding(const JournalState& state) {
  if (g_held.place == JournalPlace::Nowhere || g_held.finished != state.experiment.finished ||
      !SameFinishedTrials(g_held.trials, state.experiment.trials, state.experiment.finished) ||
      !platform::PathExists(JournalPath(g_held.place))) {
    return JournalPlace::Nowhere;
  }
  return g_held.place;
}

bool WriteJournalFileInFolder(const JournalState& state) { return WriteJournalAt(JournalPlace::Folder, state); }

void AdoptJournal(JournalPlace place, const JournalState& found) {
  g_own = {place, 0, 0};
  Hold(place, found);
  if (place == JournalPlace::StateFolder) g_stateCopyOwn = true;
}

FoundJournal FindJournal(JournalPlace place) {
  const std::string path = JournalPath(place);
  if (path.empty()) return {};
  std::string bytes;
  const platform::ReadStatus status = platform::ReadFileBytes(path, bytes);
  if (status == platform::ReadStatus::Missing) return {};
  std::string_view slots = bytes;
  if (place == JournalPlace::StateFolder) {
    // A state folder that cannot be read holds no journal this program
    // could recover; another folder's journal under the same name is not
    // this folder's.
    if (status != platform::ReadStatus::Read || FolderNamedBy(bytes) != CurrentFolder()) return {};
    slots.remove_prefix(PrefixAt(place).size());
  }
  // Something at the journal's place that cannot be read (a folder, no
  // permission) counts as damaged: it is kept aside and reported like any
  // other damage.
  std::optional<JournalState> state = ReadJournal(slots);
  if (status == platform::ReadStatus::Unreadable || !state) return {FoundJournal::Kind::Damaged, {}, {}};
  std::optional<DamagedNewestCopy> damagedNewest = DamagedCopyAfter(slots, *state);
  return {FoundJournal::Kind::Readable, std::move(*state), damagedNewest};
}

std::optional<std::string> KeepDamagedJournal(JournalPlace place) {
  for (int number = 1; number <= kDamagedNames; ++number) {
    const std::string name = DamagedPath(place, number);
    if (platform::PathExists(name)) continue;
    if (!platform::RenameFileDurably(JournalPath(place), name)) return std::nullopt;
    if (g_own.place == place) g_own = {};
    if (place == JournalPlace::StateFolder) g_stateCopyOwn = false;
    return platform::FullPath(name);
  }
  return std::nullopt;
}

bool RemoveJournalAt(JournalPlace place) {
  if (g_own.place == place) g_own = {};
  if (g_held.place == place) g_held = {};
  const std::string path = JournalPath(place);
  const bool gone = path.empty() || !platform::PathExists(path) || platform::RemoveFileDurably(path);
  if (place == JournalPlace::StateFolder && gone) g_stateCopyOwn = false;
  return gone;
}

bool RemoveJournalFile() {
  // While the folder's journal stays, a copy in the state folder may be what
  // tells the next start that its lines are written: it goes only after.
  if (!RemoveJournalAt(JournalPlace::Folder)) return false;
  return !g_stateCopyOwn || RemoveJournalAt(JournalPlace::StateFolder);
}

void RemoveStaleJournalTemporaries() {
  for (const JournalPlace place : {JournalPlace::Folder, JournalPlace::StateFolder}) {
    const fs::path journal = JournalPath(place);
    if (journal.empty()) continue;
    const std::string prefix = journal.filename().string() + ".";
    std::error_code error;
    const fs::path folder = journal.has_parent_path() ? journal.parent_path() : fs::path(".");
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
      const std::string pid = name.substr(prefix.size(), name.size() - prefix.size() - 4);
      if (!pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos) {
        platform::RemoveFileDurably(entry.path().string());
      }
    }
  }
}

std::vector<JournalOfAnotherFolder> StateJournalsOfOtherFolders() {
  std::vector<JournalOfAnotherFolder> journals;
  const std::string current = CurrentFolder();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(StateFolder(), error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kStateJournalPrefix) || !name.ends_with(".bin") || name.find("-damaged-") != name.npos)
      continue;
    std::string bytes;
    if (platform::ReadFileBytes(entry.path().string(), bytes) != platform::ReadStatus::Read) continue;
    const std::optional<std::string> folder = FolderNamedBy(bytes);
    if (folder && *folder != current && name == StateJournalName(*folder)) {
      journals.push_back({*folder, entry.path().string()});
    }
  }
  return journals;
}
