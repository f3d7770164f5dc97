// The journal's format: every field comes back as it went in; the newest
// whole copy is the journal, so a copy spoilt by a crash in the middle of
// its write leaves the one before; and a file cut short at any byte,
// lengthened, or with a byte of its only copy changed is damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <tuple>

#include "experiment/design/random_generator.h"
#include "experiment/design/stimulus_catalogue.h"
#include "experiment/design/trial_list.h"
#include "experiment/files/journal.h"
#include "experiment/files/journal_file.h"
#include "platform/cp932.h"
#include "temp_dir.h"

namespace {

auto Fields(const TrialRecord& r) {
  return std::tie(r.Trial, r.TrType, r.TrNo, r.LStim, r.RStim, r.LFile, r.RFile, r.TgtSide, r.Resp, r.RT, r.Error);
}

auto Stamps(const TrialTiming& t) {
  return std::tie(t.FixOnset, t.PicOnset, t.SSent, t.ProbeOnset, t.ESent, t.Press, t.PressSeen, t.BlankOnset,
                  t.TriggerPictureSent, t.TriggerProbeSent);
}

auto Frames(const TrialTiming& t) { return std::tie(t.PicFrames, t.LateFrames); }

// A journal after four finished trials, with a value in every field that
// tells it apart from its neighbours and from the defaults.
JournalState FourTrialsIn() {
  JournalState state;
  state.experiment.subject = "被験者ソ01";  // in code page 932 on disk, where "ソ" holds the byte 0x5C
  state.experiment.resultsBase = "被験者ソ01";
  state.Time = 1'773'050'607;
  state.experiment.finished = 4;
  state.ResultsOwed = false;
  state.TimingOwed = true;
  RandomGenerator generator;
  generator.Seed(1);
  BuildTrialTable(g_catalogue, generator, state.experiment.trials);
  for (std::int32_t p = 0; p < 4; ++p) {
    TrialRecord& r = state.experiment.trials[static_cast<std::size_t>(p)];
    r.Resp = p % 2;
    r.RT = 400 + 37 * p;
    r.Error = r.Resp != r.TgtSide ? 1 : 0;
    TrialTiming& t = state.experiment.timings[static_cast<std::size_t>(p)];
    const std::int64_t base = 5'000'000'000'000 + std::int64_t{p} * 4'500'000'000;
    t = {base,
         base + 1'200'000'000,
         base + 1'200'050'000,
         base + 4'200'000'000,
         base + 4'200'040'000,
         base + 4'700'000'000,
         base + 4'700'300'000,
         base + 4'800'000'000,
         base + 1'200'030'000,
         base + 4'200'020'000,
         180 + p,
         p};
  }
  state.experiment.timings[4].FixOnset =
      5'000'000'000'000 + 4 * std::int64_t{4'500'000'000};  // the trial a crash stopped
  state.experiment.display = {"X Present", true, 16.6667, platform::OnsetSource::Present};
  state.experiment.order = {-40'123, 3};
  state.ResultsNote = {true, true, 0x1'2345'6789, 0xCAFEF00D};
  state.TimingNote = {true, false, 0, 0};
  return state;
}

auto Note(const AppendNote& n) { return std::tie(n.Started, n.Existed, n.Length, n.Crc); }

std::string FileOf(const JournalState& state) { return NewJournalFile(state, SlotSizeFor(state)); }

TEST(JournalTest, EveryFieldComesBackAsItWentIn) {
  JournalState written = FourTrialsIn();
  written.Sequence = 7;
  const std::optional<JournalState> read = ReadJournal(FileOf(written));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Sequence, written.Sequence);
  EXPECT_EQ(read->experiment.subject, written.experiment.subject);
  EXPECT_NE(FileOf(written).find(*platform::Cp932FromUtf8(written.experiment.subject)), std::string::npos)
      << "the file holds the subject ID as the results file does, in code page 932";
  const std::string& name = written.experiment.trials[0].LFile;
  EXPECT_NE(FileOf(written).find(*platform::Cp932FromUtf8(name)), std::string::npos)
      << "the file holds the pictures' names as the results file does, in code page 932";
  EXPECT_EQ(FileOf(written).find(name), std::string::npos) << name;
  EXPECT_EQ(read->experiment.resultsBase, written.experiment.resultsBase);
  EXPECT_EQ(read->Time, written.Time);
  EXPECT_EQ(read->experiment.finished, written.experiment.finished);
  EXPECT_EQ(read->ResultsOwed, written.ResultsOwed);
  EXPECT_EQ(read->TimingOwed, written.TimingOwed);
  for (std::size_t p = 0; p < kTrialCount; ++p) {
    EXPECT_EQ(Fields(read->experiment.trials[p]), Fields(written.experiment.trials[p])) << "record " << p;
    EXPECT_EQ(Stamps(read->experiment.timings[p]), Stamps(written.experiment.timings[p])) << "timing " << p;
    EXPECT_EQ(Frames(read->experiment.timings[p]), Frames(written.experiment.timings[p])) << "timing " << p;
  }
  EXPECT_EQ(read->experiment.display.Device, written.experiment.display.Device);
  EXPECT_EQ(read->experiment.display.WaitsForRefresh, written.experiment.display.WaitsForRefresh);
  EXPECT_EQ(read->experiment.display.RefreshMs, written.experiment.display.RefreshMs);
  EXPECT_EQ(read->experiment.display.Onsets, written.experiment.display.Onsets);
  EXPECT_EQ(read->experiment.order.SeedUsed, written.experiment.order.SeedUsed);
  EXPECT_EQ(read->experiment.order.ExperimentInRun, written.experiment.order.ExperimentInRun);
  EXPECT_EQ(Note(read->ResultsNote), Note(written.ResultsNote));
  EXPECT_EQ(Note(read->TimingNote), Note(written.TimingNote));
}

// The display stack and the onsets of a compositor, of Xwayland or of a
// Wayland compositor's feedback need version 5; a state without them keeps
// the version it had.
TEST(JournalTest, TheDisplayStackAndItsOnsetsComeBackAsVersion5) {
  for (const platform::OnsetSource onsets : {platform::OnsetSource::Composited, platform::OnsetSource::Xwayland,
                                             platform::OnsetSource::Wayland, platform::OnsetSource::WaylandClock}) {
    JournalState written = FourTrialsIn();
    written.experiment.display.Onsets = onsets;
    written.experiment.display.Stack =
        "Xorg 21.1, compositor xfwm4, copy; onsets NOT confirmed: the compositing manager";
    const std::string file = FileOf(written);
    EXPECT_EQ(file.substr(4, 4), std::string("\x05\0\0\0", 4));
    const std::optional<JournalState> read = ReadJournal(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->experiment.display.Onsets, onsets);
    EXPECT_EQ(read->experiment.display.Stack, written.experiment.display.Stack);
    EXPECT_TRUE(read->experiment.study == Study{});
  }
  EXPECT_EQ(FileOf(FourTrialsIn()).substr(4, 4), std::string("\x03\0\0\0", 4));
}

// The refreshes each probe was queued for and the screen's facts need
// version 6; a trial whose probe was not queued keeps -1, and a state
// without either stays as it was.
TEST(JournalTest, TheRefreshesEachProbeWasQueuedForAndTheScreenComeBackAsVersion6) {
  JournalState written = FourTrialsIn();
  for (std::size_t p = 0; p < 3; ++p) written.experiment.timings[p].AimedPicFrames = 179 + static_cast<std::int64_t>(p);
  written.experiment.display.Screen = "screen 1920x1080 px, size unknown; scale 1.0547; viewing distance unknown";
  const std::string file = FileOf(written);
  EXPECT_EQ(file.substr(4, 4), std::string("\x06\0\0\0", 4));
  const std::optional<JournalState> read = ReadJournal(file);
  ASSERT_TRUE(read.has_value());
  for (std::size_t p = 0; p < kTrialCount; ++p) {
    EXPECT_EQ(read->experiment.timings[p].AimedPicFrames, written.experiment.timings[p].AimedPicFrames)
        << "timing " << p;
    EXPECT_EQ(Frames(read->experiment.timings[p]), Frames(written.experiment.timings[p])) << "timing " << p;
  }
  EXPECT_EQ(read->experiment.display.Screen, written.experiment.display.Screen);
  EXPECT_EQ(FileOf(FourTrialsIn()).substr(4, 4), std::string("\x03\0\0\0", 4));
  // The slot, sized before the trials ran, takes every trial's count.
  JournalState every = FourTrialsIn();
  for (TrialTiming& timing : every.experiment.timings) timing.AimedPicFrames = 180;
  EXPECT_FALSE(JournalSlot(every, SlotSizeFor(FourTrialsIn())).empty());
}

TEST(JournalTest, ExtremeValuesComeBackUnchanged) {
  const struct {
    const char* name;
    void (*set)(JournalState&);
  } cases[] = {
      {"nothing finished, nothing owed",
       [](JournalState& s) {
         s.experiment.finished = 0;
         s.ResultsOwed = s.TimingOwed = false;
       }},
      {"all 80 finished, both owed",
       [](JournalState& s) {
         s.experiment.finished = 80;
         s.ResultsOwed = s.TimingOwed = true;
       }},
      {"an empty subject",
       [](JournalState& s) {
         s.experiment.subject.clear();
         s.experiment.resultsBase.clear();
       }},
      {"a time before 1970", [](JournalState& s) { s.Time = -86'400; }},
      {"the largest time", [](JournalState& s) { s.Time = std::numeric_limits<std::int64_t>::max(); }},
      {"the smallest numbers",
       [](JournalState& s) { s.experiment.trials[79].RT = std::numeric_limits<std::int32_t>::min(); }},
      {"a display that does not wait for the refresh",
       [](JournalState& s) {
         s.experiment.display = {"raster", false, 0.0};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JournalState state = FourTrialsIn();
    c.set(state);
    const std::string file = FileOf(state);
    const std::optional<JournalState> read = ReadJournal(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(NewJournalFile(*read, static_cast<std::uint32_t>(file.size() / 2)), file);
    EXPECT_EQ(read->Time, state.Time);
    EXPECT_EQ(read->experiment.trials[79].RT, state.experiment.trials[79].RT);
  }
}

TEST(JournalTest, ATextLongerThanTheReaderTakesIsCut) {
  JournalState state = FourTrialsIn();
  state.experiment.display.Device = std::string(5000, 'x');
  const std::optional<JournalState> read = ReadJournal(FileOf(state));
  ASSERT_TRUE(read.has_value()) << "the journal could not be read back";
  EXPECT_EQ(read->experiment.display.Device, std::string(4096, 'x'));
}

TEST(JournalTest, AJournalTruncatedAtEveryByteOffsetIsDamaged) {
  const std::string file = FileOf(FourTrialsIn());
  for (std::size_t size = 0; size < file.size(); ++size) {
    ASSERT_FALSE(ReadJournal(std::string_view(file).substr(0, size)).has_value()) << "cut after " << size << " bytes";
  }
  EXPECT_FALSE(ReadJournal(file + '\0').has_value()) << "a byte more";
  EXPECT_FALSE(ReadJournal(file + std::string(2, '\0')).has_value()) << "two bytes more";
}

// Every byte of the copy's header and checksum, and a byte in every
// thirteen elsewhere in its slot (the checksum's arithmetic covers the
// rest; the padding must stay zero).
TEST(JournalTest, AChangedByteOfTheOnlyCopyMakesItDamaged) {
  const std::string file = FileOf(FourTrialsIn());
  const std::size_t copyEnd = file.find_last_not_of('\0', file.size() / 2 - 1) + 1;
  for (std::size_t at = 0; at < file.size() / 2; at += (at < 20 || (at + 4 >= copyEnd && at < copyEnd)) ? 1 : 13) {
    std::string changed = file;
    changed[at] = static_cast<char>(changed[at] ^ 0x10);
    ASSERT_FALSE(ReadJournal(changed).has_value()) << "byte " << at << " of " << file.size() << " changed";
  }
}

// Writes go to the two slots in turn. A crash in the middle of a write
// spoils at most the copy being written; the other holds the state before.
TEST(JournalTest, TheNewestWholeCopyIsTheJournal) {
  JournalState state = FourTrialsIn();
  const std::uint32_t slotSize = SlotSizeFor(state);
  std::string file = NewJournalFile(state, slotSize);  // sequence 0, 4 finished
  const auto write = [&file, &state, slotSize](int finished) {
    state.Sequence += 1;
    state.experiment.finished = finished;
    file.replace(SlotOffset(state, slotSize), slotSize, JournalSlot(state, slotSize));
  };
  const auto tearNewest = [&file, &state, slotSize] {
    std::string torn = file;
    const std::size_t middle = SlotOffset(state, slotSize) + slotSize / 3;
    torn.replace(middle, 100, std::string(100, '\x55'));
    return torn;
  };
  const auto finished = [](const std::string& bytes) {
    const std::optional<JournalState> read = ReadJournal(bytes);
    return read ? read->experiment.finished : -1;
  };
  EXPECT_EQ(finished(tearNewest()), -1) << "the first copy has none before it";
  write(5);
  EXPECT_EQ(finished(file), 5);
  EXPECT_EQ(finished(tearNewest()), 4);
  write(6);
  EXPECT_EQ(finished(file), 6);
  EXPECT_EQ(finished(tearNewest()), 5);
  EXPECT_EQ(finished(file.substr(0, slotSize) + std::string(slotSize, '\0')), 6) << "slot 0 alone";
}

// Reading the copy before a damaged newest one is said, with what it cost
// as far as the damaged copy still tells.
TEST(JournalTest, ADamagedNewestCopyIsToldWithTheTrialsItCost) {
  JournalState state = FourTrialsIn();
  const std::uint32_t slotSize = SlotSizeFor(state);
  std::string file = NewJournalFile(state, slotSize);
  const auto olderOf = [](const std::string& bytes) { return ReadJournal(bytes).value(); };
  EXPECT_FALSE(DamagedCopyAfter(file, olderOf(file))) << "an empty slot is no damage";
  state.Sequence = 1;
  state.experiment.finished = 5;
  file.replace(SlotOffset(state, slotSize), slotSize, JournalSlot(state, slotSize));
  EXPECT_FALSE(DamagedCopyAfter(file, olderOf(file))) << "both copies whole";

  const struct {
    const char* name;
    std::size_t at, size;
    std::optional<std::int32_t> lost;
  } tears[] = {
      {"its trials torn", slotSize / 3, 100, 1},
      {"its checksum torn", slotSize - 1, 1, 1},
      {"its header torn", 0, 24, std::nullopt},
      {"its count torn",
       20 + 8 + platform::Cp932FromUtf8(state.experiment.subject)->size() + state.experiment.resultsBase.size() + 8, 4,
       std::nullopt},
  };
  for (const auto& tear : tears) {
    SCOPED_TRACE(tear.name);
    std::string torn = file;
    const std::size_t end = std::min<std::size_t>(tear.at + tear.size, slotSize);
    for (std::size_t at = tear.at; at < end; ++at) torn[slotSize + at] = '\x55';
    const JournalState older = olderOf(torn);
    EXPECT_EQ(older.experiment.finished, 4);
    const std::optional<DamagedNewestCopy> damaged = DamagedCopyAfter(torn, older);
    ASSERT_TRUE(damaged.has_value());
    EXPECT_EQ(damaged->lostTrials, tear.lost);
  }
}

// Journals of earlier versions, left by a crash before the program was
// updated: version 1 has no trigger stamps, versions 1 and 2 neither the
// frames block, the trial order's source nor a study (they are the built-in
// one). Their experiment is read whole,
// with what the version lacks empty or not known, and written again as the
// current version. Both files hold FourTrialsIn().
TEST(JournalTest, AnEarlierVersionIsReadWithWhatItLacksEmptyAndWrittenAgainAsTheCurrentVersion) {
  const JournalState expected = FourTrialsIn();
  for (const int version : {1, 2}) {
    SCOPED_TRACE("version " + std::to_string(version));
    const std::string file = ReadBytes(std::string(std::getenv("BRENZIL_TEST_DATA")) + "/journal-version-" +
                                       std::to_string(version) + ".bin");
    const std::optional<JournalState> read = ReadJournal(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->experiment.subject, expected.experiment.subject);
    EXPECT_EQ(read->experiment.finished, expected.experiment.finished);
    EXPECT_EQ(read->experiment.display.Onsets, platform::OnsetSource::HandedOver);
    for (std::size_t p = 0; p < kTrialCount; ++p) {
      EXPECT_EQ(Fields(read->experiment.trials[p]), Fields(expected.experiment.trials[p])) << "record " << p;
      EXPECT_EQ(read->experiment.timings[p].BlankOnset, expected.experiment.timings[p].BlankOnset) << "timing " << p;
      const auto triggers =
          std::tie(read->experiment.timings[p].TriggerPictureSent, read->experiment.timings[p].TriggerProbeSent);
      if (version == 1) {
        EXPECT_EQ(triggers, std::make_tuple(kNoStamp, kNoStamp)) << "timing " << p;
      } else {
        EXPECT_EQ(Stamps(read->experiment.timings[p]), Stamps(expected.experiment.timings[p])) << "timing " << p;
      }
      EXPECT_EQ(read->experiment.timings[p].PicFrames, kNoCount) << "timing " << p;
      EXPECT_EQ(read->experiment.timings[p].LateFrames, kNoCount) << "timing " << p;
    }
    EXPECT_EQ(read->experiment.order.ExperimentInRun, 0) << "not known before version 3";
    EXPECT_TRUE(read->experiment.study == Study{}) << "the built-in study with its default intervals";
    EXPECT_FALSE(read->ResultsNote.Started || read->TimingNote.Started) << "an earlier version notes no append";
    const std::string again = FileOf(*read);
    EXPECT_EQ(again.substr(4, 4), std::string("\x03\0\0\0", 4));
    const std::optional<JournalState> readAgain = ReadJournal(again);
    ASSERT_TRUE(readAgain.has_value());
    for (std::size_t p = 0; p < kTrialCount; ++p)
      EXPECT_EQ(Stamps(readAgain->experiment.timings[p]), Stamps(read->experiment.timings[p]));
    EXPECT_TRUE(readAgain->experiment.study == Study{});
  }
}

// A lab's study: its own count of trials, its catalogue and its intervals
// come back as they went in; a count that does not match the catalogue's
// design is damage.
TEST(JournalTest, ALabsStudyComesBackWithItsOwnTrials) {
  JournalState state;
  state.experiment.subject = "F01";
  state.experiment.study.intervals = {500, 200};
  state.experiment.study.catalogue.critical = {{"angry 1", "calm 1"}};
  state.experiment.study.catalogue.filler = {};
  state.experiment.study.catalogue.practice = {{"cup 1", "spoon 1"}};
  state.experiment.study.catalogue.criticalCategories = {"threat", "neutral"};
  state.experiment.study.catalogue.fillerCategories = {};
  state.experiment.study.catalogue.practiceCategories = {"cup", "spoon"};
  RandomGenerator generator;
  generator.Seed(3);
  BuildTrialTable(state.experiment.study.catalogue, generator, state.experiment.trials);
  state.experiment.timings = TimingTable(state.experiment.trials.size());
  state.experiment.finished = 4;
  state.experiment.trials[3].RT = 612;
  const std::optional<JournalState> read = ReadJournal(FileOf(state));
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->experiment.study == state.experiment.study);
  ASSERT_EQ(read->experiment.trials.size(), 4u);
  for (std::size_t p = 0; p < 4; ++p) EXPECT_EQ(Fields(read->experiment.trials[p]), Fields(state.experiment.trials[p]));

  state.experiment.study.catalogue.critical.push_back({"angry 2", "calm 2"});
  EXPECT_FALSE(ReadJournal(FileOf(state)).has_value()) << "4 trials cannot come from 2 pairs";
}

// A practice block's record: its own number of trials (1 to 40), all of them
// practice trials, even under the built-in catalogue's study.
TEST(JournalTest, APracticeRecordComesBackWithItsTrialsAndOnlyAsOne) {
  JournalState state;
  state.experiment.subject = "P01";
  state.experiment.resultsBase = "P01-practice";
  state.TimingOwed = false;
  state.experiment.trials = TrialTable(3);
  state.experiment.timings = TimingTable(3);
  for (std::size_t p = 0; p < 3; ++p) {
    state.experiment.trials[p] = {
        static_cast<std::int32_t>(p + 1), kPracticeTrial, 1, 1, 0, "cup 1", "spoon 1", 0, -1, 0, 0};
  }
  state.experiment.finished = 1;
  state.experiment.trials[0].Resp = 0;
  const std::optional<JournalState> read = ReadJournal(FileOf(state));
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(IsPracticeRecord(*read));
  ASSERT_EQ(read->experiment.trials.size(), 3u);
  for (std::size_t p = 0; p < 3; ++p) EXPECT_EQ(Fields(read->experiment.trials[p]), Fields(state.experiment.trials[p]));
  EXPECT_EQ(FileOf(*read), FileOf(state));

  JournalState mixed = state;
  mixed.experiment.trials[2].TrType = 1;
  EXPECT_FALSE(ReadJournal(FileOf(mixed)).has_value()) << "practice and experiment trials in one record";
  JournalState tooMany = state;
  tooMany.experiment.trials = TrialTable(41);
  tooMany.experiment.timings = TimingTable(41);
  for (TrialRecord& record : tooMany.experiment.trials) record.TrType = kPracticeTrial;
  EXPECT_FALSE(ReadJournal(FileOf(tooMany)).has_value()) << "more practice trials than practice_trials allows";
}

TEST(JournalTest, OtherFilesAreNotJournals) {
  const std::string cases[] = {"", "BRZJ", std::string(4096, '\0'),
                               "Subject,Date,Time,Trial,TrType,TrNo,LStim,RStim,LFile,RFile,TgtSide,Resp,RT,Error\r\n"};
  for (const std::string& bytes : cases) EXPECT_FALSE(ReadJournal(bytes).has_value()) << bytes.size() << " bytes";
}

// On the disk: the first write makes the file, the later ones fill its
// slots in turn without changing its size, and what is read is always the
// last state written.
TEST(JournalFileTest, EachWriteIsReadBackAndTheFileKeepsItsSize) {
  TempWorkingDir folder;
  JournalState state = FourTrialsIn();
  std::uintmax_t size = 0;
  for (std::int32_t finished = 0; finished <= 5; ++finished) {
    state.experiment.finished = finished;
    ASSERT_EQ(WriteJournalFile(state), JournalPlace::Folder);
    if (finished == 0) size = std::filesystem::file_size(kJournalFileName);
    EXPECT_EQ(std::filesystem::file_size(kJournalFileName), size);
    const FoundJournal found = FindJournal();
    ASSERT_EQ(found.kind, FoundJournal::Kind::Readable);
    EXPECT_EQ(found.state.experiment.finished, finished);
    EXPECT_EQ(found.state.Sequence, static_cast<std::uint32_t>(finished));
  }
  ASSERT_TRUE(RemoveJournalFile());
  EXPECT_EQ(FindJournal().kind, FoundJournal::Kind::None);
}

TEST(JournalFileTest, AJournalRemovedBehindTheProgramsBackIsMadeAgain) {
  TempWorkingDir folder;
  JournalState state = FourTrialsIn();
  ASSERT_EQ(WriteJournalFile(state), JournalPlace::Folder);
  std::filesystem::remove(kJournalFileName);
  state.experiment.finished = 6;
  ASSERT_EQ(WriteJournalFile(state), JournalPlace::Folder);
  const FoundJournal found = FindJournal();
  ASSERT_EQ(found.kind, FoundJournal::Kind::Readable);
  EXPECT_EQ(found.state.experiment.finished, 6);
  RemoveJournalFile();
}

}  // namespace
