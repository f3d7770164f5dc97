// Appending an experiment's lines exactly once. Before the first byte goes
// into a file, the journal records where the file stood (its note): whether
// it was there, its length and a CRC-32 of all its bytes. A crash in the
// middle of the append leaves the note in the journal, and the next start
// takes the file back to it before appending again, so the lines are in
// the file once, whole, or not at all. The file is cut only when it still
// begins with the very bytes noted and holds after them nothing but a
// beginning of the lines: what anyone else wrote is never cut.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct AppendNote {
  bool Started = false;      // an append to the file has begun and has not been seen to end
  bool Existed = false;      // the file was there; otherwise the append makes it
  std::uint64_t Length = 0;  // its length in bytes before the append
  std::uint32_t Crc = 0;     // CRC-32 of those bytes
};

// Where the file at path stands now, as the note of an append about to
// begin. A file that cannot be read is noted as not there: the append
// will not touch it, and neither will taking back.
AppendNote NoteBeforeAppend(const std::string& path);

// What taking a begun append back found.
enum class TakenBack {
  AsNoted,  // the file is as the note says (cut back, removed, or untouched)
  Changed,  // the file holds bytes the append did not write: left alone
  Failed,   // it could not be cut or removed; `failure` says why
};

// Takes the file at path back to its note, when an append has begun: cut to
// the noted length, or removed when the append made it. `appended` is what
// the append writes, as on disk; the bytes after the noted length must be a
// beginning of it.
TakenBack TakeBackToNote(const std::string& path, const AppendNote& note, std::string_view appended,
                         std::string& failure);

// The steps of writing an experiment's lines into its files, where a test
// may look at what the disk holds (a crash could come at any of them).
enum class AppendStep {
  BeforeNote,      // the journal does not yet know of the append
  NoteWritten,     // the journal holds the notes; nothing appended yet
  Appending,       // `bytes` are about to be appended to `path`
  Appended,        // `path` has them all
  BeforeSettling,  // every file written; the journal is about to be removed or rewritten
};

// Tells the test's observer (experiment/files/append_seams.h), if there is one, of a step.
void AppendCheckpoint(AppendStep step, const std::string& path = {}, std::string_view bytes = {});
