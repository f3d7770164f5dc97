// The journal on the disk: "Brenzil-journal.bin" in the current folder,
// beside the results files it belongs to; when that folder stops taking it
// (a full disk, a filesystem turned read-only, the folder gone), a second
// journal in the user's state folder, on the home filesystem, which names
// the study folder it belongs to in its first line.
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
#include <vector>

#include "experiment/files/journal.h"

inline constexpr char kJournalFileName[] = "Brenzil-journal.bin";

// Where a journal stands.
enum class JournalPlace {
  Folder,       // kJournalFileName in the current folder
  StateFolder,  // the current folder's journal in the user's state folder
  Nowhere,      // neither took it
};

// Puts the state on the disk, as the newest copy of the journal this
// program made, or as a new journal: in the folder while it takes it, else
// in the state folder (where the rest of the experiment's writes then go,
// and the folder's older copy is removed where it can be). Nowhere when
// neither takes it: a copy written before stays as it was, older than the
// state.
JournalPlace WriteJournalFile(const JournalState& state);

// Where a journal written before holds the state's finished trials as
// they stand (the last write that took held them, and that file is still
// there); Nowhere when none does. Only such a journal may be said to keep
// them.
JournalPlace JournalHolding(const JournalState& state);

// Writes in the folder only, as a test of whether it takes a journal.
bool WriteJournalFileInFolder(const JournalState& state);

// The journal found at `place`, holding `found`, is this program's now:
// recovery is settling it. The next write replaces it (in the folder when
// the folder takes it, the state folder's copy then going), and it may be
// said to keep `found`'s trials until then.
void AdoptJournal(JournalPlace place, const JournalState& found);

// The full path of the current folder's journal at `place` (Folder or
// StateFolder); empty when no state folder can be told.
std::string JournalPath(JournalPlace place);

// What is at a journal's place.
struct FoundJournal {
  enum class Kind { None, Readable, Damaged };
  Kind kind = Kind::None;
  JournalState state;  // when Readable
  // When Readable from the copy before the newest, because the newest is
  // damaged: what that cost.
  std::optional<DamagedNewestCopy> damagedNewest;
};
FoundJournal FindJournal(JournalPlace place = JournalPlace::Folder);

// Moves a damaged journal aside with its bytes unchanged, to the first free
// name of "Brenzil-journal-damaged-1.bin", "-2", ... beside it. Its full
// path, or nullopt when it could not be moved.
std::optional<std::string> KeepDamagedJournal(JournalPlace place = JournalPlace::Folder);

// Removes the journal at `place`. True when none is left there.
bool RemoveJournalAt(JournalPlace place);

// Removes the folder's journal, then the state folder's when this program
// made or adopted it (not while the folder's stays). True when neither is
// left.
bool RemoveJournalFile();

// Removes the temporary files a journal's replacement leaves when the
// program is killed before its rename ("Brenzil-journal.bin.<pid>.tmp"):
// only the program that holds the folder writes them, and the journal they
// were to replace is still whole.
void RemoveStaleJournalTemporaries();

// A journal in the state folder that belongs to another study folder.
struct JournalOfAnotherFolder {
  std::string folder;  // the study folder its first line names
  std::string path;    // the journal's own full path
};
std::vector<JournalOfAnotherFolder> StateJournalsOfOtherFolders();
