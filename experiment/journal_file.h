// The journal on the disk: "Brenzil-journal.bin" in the current folder,
// beside the results files it belongs to.
//
// Each write replaces the whole file through a synced temporary file that is
// renamed over it (platform::ReplaceFileDurably), so a crash at any instant
// leaves the complete previous state or the complete new one, and a file
// that does not read back whole (ReadJournal) can only be damage.
//
// One name for every subject: the program runs one experiment at a time,
// and a journal is settled (written out, or kept aside when damaged) before
// the next experiment may start, so a journal is never overwritten by
// another subject's.
#pragma once

#include <optional>
#include <string>

#include "experiment/journal.h"

inline constexpr char kJournalFileName[] = "Brenzil-journal.bin";

// Puts the state on the disk. False when the folder cannot take it; an
// earlier journal then stays as it was.
bool WriteJournalFile(const JournalState& state);

// What is at the journal's place.
struct FoundJournal {
  enum class Kind { None, Readable, Damaged };
  Kind kind = Kind::None;
  JournalState state;  // when Readable
};
FoundJournal FindJournal();

// Moves a damaged journal aside with its bytes unchanged, to the first free
// name of "Brenzil-journal-damaged-1.bin", "-2", ... Its full path, or
// nullopt when it could not be moved.
std::optional<std::string> KeepDamagedJournal();

// Removes the journal. True when none is left.
bool RemoveJournalFile();
