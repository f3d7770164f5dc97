// The journal's contents: everything the results and timing lines of an
// experiment need, kept on the disk between trials so that a crash, a power
// cut or a lost display loses no finished trial. This file is the format
// alone, bytes in and out; experiment/journal_file.h puts it on the disk.
//
// Format, version 1, little-endian throughout:
//   "BRZJ"             4 bytes, the magic
//   version            u32, 1
//   payload size       u32, the bytes between here and the checksum
//   payload            the fields of JournalState in declaration order:
//                        text = u32 byte count + the bytes (at most 4096),
//                        flags = u8 (bit 0 results owed, bit 1 timing owed),
//                        each TrialRecord's fields in order (i32 or text),
//                        each TrialTiming's stamps (i64),
//                        Display: text, u8 0/1, the double's IEEE bits (u64)
//   checksum           u32, CRC-32 (as zlib computes it) of all bytes before it
// Any other byte sequence, a truncated or lengthened one included, is not
// a journal. A journal read and written again gives the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "experiment/trial_record.h"
#include "experiment/trial_timing.h"

struct JournalState {
  std::string Subject;      // the subject ID, code page 932 bytes
  std::string ResultsBase;  // the results file's name without ".csv"
  std::int64_t Time = 0;    // calendar time of the last finished trial: the lines' date and time
  std::int32_t Finished = 0;  // trials that have ended, 0..80; the others never ran
  bool ResultsOwed = true;    // the results lines are still to be written
  bool TimingOwed = true;     // the timing lines are still to be written
  TrialTable Trials;
  TimingTable Timings;
  DisplayTiming Display;
};

std::string JournalBytes(const JournalState& state);

// The state the bytes hold, or nullopt when they are not a whole, unchanged
// journal of this version.
std::optional<JournalState> ReadJournal(std::string_view bytes);
