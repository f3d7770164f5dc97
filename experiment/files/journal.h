// The journal's contents: everything the results and timing lines of an
// experiment need, kept on the disk between trials so that a crash, a power
// cut or a lost display loses no finished trial. This file is the format
// alone, bytes in and out; experiment/files/journal_file.h puts it on the disk.
//
// The file is two slots of equal size. Each write puts a whole copy of the
// state into one slot, the one that does not hold the newest copy, so a
// crash in the middle of a write spoils at most that copy and the other
// still holds the state before it. The newest whole copy is the journal.
//
// Format, version 6, little-endian throughout:
//   file      slot 0, slot 1: each a copy followed by zero bytes up to the
//             slot size; a slot of zero bytes only is empty
//   copy      "BRZJ"          4 bytes, the magic
//             version         u32, 6, 5, 4 or 3 (1 and 2: read as well, see below)
//             slot size       u32, half the file's size
//             sequence        u32, the copy's place in the series of writes;
//                             the copy lies in slot (sequence % 2)
//             payload size    u32, the bytes between here and the checksum
//             payload         in this order: the subject ID and the results
//                             base (text each), Time (i64), the finished
//                             trials (i32), the flags, and the rest:
//                               text = u32 byte count + the bytes (at most 4096;
//                                 a longer text is cut),
//                               flags = u8 (bit 0 results owed, bit 1 timing owed),
//                               versions 4 to 6: the number of trials (u32,
//                                 1..400),
//                               each TrialRecord's fields in order (i32 or text),
//                               each TrialTiming's ten stamps (i64),
//                               the display: text, u8 0/1, the double's IEEE bits (u64),
//                               the frames block: the onsets' clock (u8: 0
//                                 handed over, 1 Present, 2 OML; versions 5, 6
//                                 also 3 composited, 4 Xwayland), then per
//                                 trial PicFrames and LateFrames (i64, -1
//                                 uncounted),
//                               the order: SeedUsed, ExperimentInRun (i32 each),
//                               the append notes (below),
//                               versions 4 to 6: the study block (the study):
//                                 the picture and the blank interval (i32
//                                 each), then for the critical, filler and
//                                 practice pairs in turn their two category
//                                 names (text) and their pairs (u32 count, at
//                                 most 100, then each pair's flagged and
//                                 other name, text),
//                               versions 5 and 6: the display stack (text),
//                               version 6 only: each trial's AimedPicFrames
//                                 (i64, -1 not queued), then the Screen
//                                 cell's text (the display's Screen)
//             checksum        u32, CRC-32 (as zlib computes it) of the copy's bytes before it
//   append notes  for the results file, then the timing log:
//             flags           u8, bit 0 an append has begun, bit 1 the file was there
//             length          u64, the file's length before the append
//             CRC-32          u32, of the file's first `length` bytes
// A file whose size is not twice the slot size of its copies, or that holds
// no whole copy, is damaged. A copy read and written again gives the same
// bytes. A copy of version 1 holds each trial's first eight stamps only (no
// trigger stamps), and a copy of version 1 or 2 neither the frames block, the
// order nor the append notes; they are read with those empty (onsets handed
// over, frames uncounted, order not known: 0, 0, no append begun). Copies of
// versions 1 to 3 hold 80 trials and no study block: the built-in catalogue,
// 3000 and 1000 ms.
//
// A practice block's record is a copy of version 4 (5 or 6) whose trials are
// all practice trials (TrType kPracticeTrial), 1 to 40 of them, under a
// study that holds the practice pairs; it owes no timing log.
//
// A state is written as version 6 when a trial's probe was queued for a
// refresh (an AimedPicFrames to keep) or its screen is known; else as version 5 when it has a
// display stack (or onsets of
// a compositor or Xwayland); else as version 3 when its study is the
// built-in one with its default intervals and it is not a practice record,
// so that such an experiment's journal is what it was before lab studies
// existed, and as version 4 otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "experiment/files/append_note.h"
#include "experiment/files/experiment_record.h"

// The newest version this program writes.
inline constexpr std::uint32_t kJournalVersion = 6;

struct JournalState {
  std::uint32_t Sequence = 0;   // this copy's place in the series of writes
  ExperimentRecord experiment;  // as it stood when the copy was written
  std::int64_t Time = 0;        // calendar time of the last finished trial: the lines' date and time
  bool ResultsOwed = true;      // the results lines are still to be written
  bool TimingOwed = true;       // the timing lines are still to be written
  // Where each file stood when the appending of the lines it is owed began:
  // a crash in the middle is taken back to it at the next start.
  AppendNote ResultsNote;
  AppendNote TimingNote;
};

// True for the practice block's record (all its trials practice trials).
bool IsPracticeRecord(const JournalState& state);

// A slot size (a multiple of 4 KiB) that holds a copy of the state with
// room to spare for texts that grow during the experiment (the display's
// name, measured once its window is up).
std::uint32_t SlotSizeFor(const JournalState& state);

// The bytes of the state's slot: its copy, then zero bytes up to
// `slotSize`. Empty when the copy does not fit.
std::string JournalSlot(const JournalState& state, std::uint32_t slotSize);

// A whole journal file: the state's copy in its slot, the other one empty.
// Empty when the copy does not fit.
std::string NewJournalFile(const JournalState& state, std::uint32_t slotSize);

// The state of the newest whole copy in a journal file, or nullopt when the
// file is damaged.
std::optional<JournalState> ReadJournal(std::string_view file);

// When the newest copy of a journal file is damaged, so that ReadJournal
// gave `read`, the copy before it: how many finished trials the damaged
// copy held beyond it, as far as its damaged bytes still tell (nullopt when
// they do not). Nothing when the other slot is empty or older.
struct DamagedNewestCopy {
  std::optional<std::int32_t> lostTrials;
};
std::optional<DamagedNewestCopy> DamagedCopyAfter(std::string_view file, const JournalState& read);

// Where the state's slot starts in a file of slots of `slotSize` bytes.
inline std::uint64_t SlotOffset(const JournalState& state, std::uint32_t slotSize) {
  return std::uint64_t{state.Sequence % 2} * slotSize;
}
