// The journal on the disk: "Brenzil-journal.bin" in the current folder,
// beside the results files it belongs to.
//
// The file is made through a synced temporary file renamed over the old one
// (platform::ReplaceFileDurably): then it holds one copy of the state. Each
// later write of the same experiment overwrites the other slot in place and
// syncs its data (platform::OverwriteDurably): one flush of the disk after a
// trial instead of the two of a rename, and a crash in the middle of it
// leaves the previous copy whole (experiment/files/journal.h).
//
// One name for every subject: the program runs one experiment at a time,
// and a journal is settled (written out, or kept aside when damaged) before
// the next experiment may start, so a journal is never overwritten by
// another subject's.
#pragma once

#include <optional>
#include <string>

#include "experiment/files/journal.h"

inline constexpr char kJournalFileName[] = "Brenzil-journal.bin";

// Puts the state on the disk, as the newest copy of the journal this
// program made, or as a new journal. False when the folder cannot take it;
// what the journal held before then stays readable.
bool WriteJournalFile(const JournalState& state);

// What is at the journal's place.
struct FoundJournal {
  enum class Kind { None, Readable, Damaged };
  Kind kind = Kind::None;
  JournalState state;  // when Readable
  // When Readable from the copy before the newest, because the newest is
  // damaged: what that cost.
  std::optional<DamagedNewestCopy> damagedNewest;
};
FoundJournal FindJournal();

// Moves a damaged journal aside with its bytes unchanged, to the first free
// name of "Brenzil-journal-damaged-1.bin", "-2", ... Its full path, or
// nullopt when it could not be moved.
std::optional<std::string> KeepDamagedJournal();

// Removes the journal. True when none is left.
bool RemoveJournalFile();
