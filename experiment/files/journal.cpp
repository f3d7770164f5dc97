#include "experiment/files/journal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <utility>

#include "experiment/files/crc32.h"
#include "platform/cp932.h"

namespace {

constexpr std::string_view kMagic = "BRZJ";
// Version 1 had no trigger stamps, versions 1 and 2 no trial order's source,
// versions 1 to 3 no study (80 trials of the built-in catalogue); their
// copies are still read (an experiment that a crash stopped before the
// program was updated).
constexpr std::uint32_t kFirstVersion = 1;
constexpr std::size_t kVersion1Stamps = 8;
// Version 3 added the frames block, the trial order's source and the append
// notes at the end of the payload.
constexpr std::uint32_t kFirstVersion3 = 3;
// Version 4 added the number of trials before the records and the study
// block at the end. It is written only for a study other than the built-in
// one with its default intervals, whose journal stays as version 3 wrote it.
constexpr std::uint32_t kFirstVersionWithStudy = 4;
// Version 5 added the display stack (a text after the study block, which it
// always holds) and the onsets' clocks of a compositor and of Xwayland. It
// is written only where there is a stack to keep.
constexpr std::uint32_t kFirstVersionWithStack = 5;
// Version 6 added each trial's AimedPicFrames (i64, -1 not queued) and the
// Screen cell's text after the stack, which it always holds. It is written
// only where a probe was queued for a refresh or the screen is known.
constexpr std::uint32_t kFirstVersionWithAim = 6;
constexpr std::uint32_t kMostTrials = 4 * kMostCataloguePairs;
// Magic, version, slot size, sequence and payload size before the payload;
// the checksum after.
constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kChecksumSize = 4;
constexpr std::uint32_t kSlotUnit = 4096;
// Room in a slot beyond the first copy: the display's name is measured
// only after the journal has been started.
constexpr std::uint32_t kSlotRoom = 4096;
// Longer than any name, ID or renderer the program writes; a longer count
// can only come from damage.
constexpr std::uint32_t kLongestText = 4096;
constexpr std::uint8_t kResultsOwedBit = 1;
constexpr std::uint8_t kTimingOwedBit = 2;

class Writer {
 public:
  void U8(std::uint8_t value) { m_bytes += static_cast<char>(value); }
  void U32(std::uint32_t value) { Little(value, 4); }
  void I32(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }
  void I64(std::int64_t value) { Little(static_cast<std::uint64_t>(value), 8); }
  void F64(double value) { Little(std::bit_cast<std::uint64_t>(value), 8); }
  // A text longer than the reader takes is cut to that length (only a
  // display's name could be, and it only labels the timing log).
  void Text(const std::string& text) {
    const std::string_view kept = std::string_view(text).substr(0, kLongestText);
    U32(static_cast<std::uint32_t>(kept.size()));
    m_bytes += kept;
  }
  // The subject ID, a picture's or a category's name: UTF-8 inside, stored
  // as the results file writes it, in code page 932.
  void Cp932Text(const std::string& utf8) { Text(platform::Cp932FromUtf8OrAsIs(utf8)); }
  std::string& bytes() { return m_bytes; }

 private:
  void Little(std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) m_bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  }
  std::string m_bytes;
};

// Reads in order; after the first field that does not fit, every read
// fails and ok() stays false.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

  std::uint8_t U8() { return static_cast<std::uint8_t>(Little(1)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Little(4)); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::int64_t I64() { return static_cast<std::int64_t>(Little(8)); }
  double F64() { return std::bit_cast<double>(Little(8)); }
  bool Flag() {
    const std::uint8_t value = U8();
    if (value > 1) m_ok = false;
    return value == 1;
  }
  // A text Cp932Text stored, back in UTF-8. Bytes that are no code page 932,
  // or that would not be written back the same, make the copy unreadable:
  // every copy read is written back byte for byte.
  std::string Cp932Text() {
    const std::string bytes = Text();
    std::optional<std::string> utf8 = platform::Utf8FromCp932(bytes);
    if (!utf8 || platform::Cp932FromUtf8(*utf8) != bytes) m_ok = false;
    return utf8.value_or("");
  }
  std::string Text() {
    const std::uint32_t size = U32();
    if (size > kLongestText || size > m_bytes.size()) m_ok = false;
    if (!m_ok) return {};
    std::string text(m_bytes.substr(0, size));
    m_bytes.remove_prefix(size);
    return text;
  }
  void Fail() { m_ok = false; }
  // True while every read has fitted.
  bool Ok() const { return m_ok; }
  // True when every read fitted and nothing is left over.
  bool Finished() const { return m_ok && m_bytes.empty(); }

 private:
  std::uint64_t Little(int count) {
    if (m_bytes.size() < static_cast<std::size_t>(count)) m_ok = false;
    if (!m_ok) return 0;
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= std::uint64_t{static_cast<std::uint8_t>(m_bytes[i])} << (8 * i);
    m_bytes.remove_prefix(static_cast<std::size_t>(count));
    return value;
  }
  std::string_view m_bytes;
  bool m_ok = true;
};

void WriteRecord(Writer& out, const TrialRecord& r) {
  for (const std::int32_t field : {r.Trial, r.TrType, r.TrNo, r.LStim, r.RStim}) out.I32(field);
  out.Cp932Text(r.LFile);
  out.Cp932Text(r.RFile);
  for (const std::int32_t field : {r.TgtSide, r.Resp, r.RT, r.Error}) out.I32(field);
}

TrialRecord ReadRecord(Reader& in) {
  TrialRecord r;
  for (std::int32_t* field : {&r.Trial, &r.TrType, &r.TrNo, &r.LStim, &r.RStim}) *field = in.I32();
  r.LFile = in.Cp932Text();
  r.RFile = in.Cp932Text();
  for (std::int32_t* field : {&r.TgtSide, &r.Resp, &r.RT, &r.Error}) *field = in.I32();
  return r;
}

// The stamps of a trial, in declaration order, for writing and reading alike.
template <typename Timing>
auto Stamps(Timing& t) {
  return std::array{&t.FixOnset, &t.PicOnset,  &t.SSent,      &t.ProbeOnset,         &t.ESent,
                    &t.Press,    &t.PressSeen, &t.BlankOnset, &t.TriggerPictureSent, &t.TriggerProbeSent};
}

// How many of them a copy of `version` holds; the others stay kNoStamp.
std::size_t StampCount(std::uint32_t version) {
  static const TrialTiming kAny;
  return version == kFirstVersion ? kVersion1Stamps : Stamps(kAny).size();
}

// The onsets' clock as the frames block stores it, one byte each. The
// bytes of a compositor and of Xwayland came with version 5, those of a
// Wayland compositor's feedback (confirmed, and on its own clock) after.
struct OnsetByte {
  platform::OnsetSource source;
  std::uint8_t byte;
};
constexpr OnsetByte kOnsetBytes[] = {
    {platform::OnsetSource::HandedOver, 0},   {platform::OnsetSource::Present, 1},  {platform::OnsetSource::Oml, 2},
    {platform::OnsetSource::Composited, 3},   {platform::OnsetSource::Xwayland, 4}, {platform::OnsetSource::Wayland, 5},
    {platform::OnsetSource::WaylandClock, 6},
};
constexpr std::uint8_t kLastOnsetByteBeforeStack = 2;

std::uint8_t OnsetByteOf(platform::OnsetSource source) {
  for (const OnsetByte& entry : kOnsetBytes)
    if (entry.source == source) return entry.byte;
  return 0;
}

// Null for a byte the copy's version does not know.
const OnsetByte* OnsetOfByte(std::uint8_t byte, std::uint32_t version) {
  if (version < kFirstVersionWithStack && byte > kLastOnsetByteBeforeStack) return nullptr;
  for (const OnsetByte& entry : kOnsetBytes)
    if (entry.byte == byte) return &entry;
  return nullptr;
}

// The frames block, the last of the payload: which clock the onsets are on
// (kOnsetBytes), then each trial's PicFrames and LateFrames (i64 each, -1
// uncounted).
void WriteFrames(Writer& out, const JournalState& state) {
  out.U8(OnsetByteOf(state.experiment.display.Onsets));
  for (const TrialTiming& timing : state.experiment.timings) {
    out.I64(timing.PicFrames);
    out.I64(timing.LateFrames);
  }
}

void ReadFrames(Reader& in, JournalState& state, std::uint32_t version) {
  const OnsetByte* onsets = OnsetOfByte(in.U8(), version);
  if (onsets == nullptr) in.Fail();
  state.experiment.display.Onsets = onsets != nullptr ? onsets->source : platform::OnsetSource::HandedOver;
  for (TrialTiming& timing : state.experiment.timings) {
    timing.PicFrames = in.I64();
    timing.LateFrames = in.I64();
  }
}

// The trial order's source, after the frames block: the seed it was drawn
// from and the experiment's place in the program's run.
void WriteOrder(Writer& out, const JournalState& state) {
  out.I32(state.experiment.order.SeedUsed);
  out.I32(state.experiment.order.ExperimentInRun);
}

void ReadOrder(Reader& in, JournalState& state) {
  state.experiment.order.SeedUsed = in.I32();
  state.experiment.order.ExperimentInRun = in.I32();
  if (state.experiment.order.ExperimentInRun < 0) in.Fail();
}

constexpr std::uint8_t kAppendStartedBit = 1;
constexpr std::uint8_t kFileExistedBit = 2;

// The block that version 3 added at the end of the payload: where each file
// stood when an append of its lines began.
void WriteAppendNotes(Writer& out, const JournalState& state) {
  for (const AppendNote* note : {&state.ResultsNote, &state.TimingNote}) {
    out.U8(static_cast<std::uint8_t>((note->Started ? kAppendStartedBit : 0) | (note->Existed ? kFileExistedBit : 0)));
    out.I64(static_cast<std::int64_t>(note->Length));
    out.U32(note->Crc);
  }
}

void ReadAppendNotes(Reader& in, JournalState& state) {
  for (AppendNote* note : {&state.ResultsNote, &state.TimingNote}) {
    const std::uint8_t flags = in.U8();
    if ((flags & ~(kAppendStartedBit | kFileExistedBit)) != 0) in.Fail();
    note->Started = (flags & kAppendStartedBit) != 0;
    note->Existed = (flags & kFileExistedBit) != 0;
    note->Length = static_cast<std::uint64_t>(in.I64());
    note->Crc = in.U32();
  }
}

// The pair lists of a study, each with its categories, in the order the
// study block holds them.
template <typename Catalogue>
auto PairLists(Catalogue& c) {
  return std::array{std::pair{&c.critical, &c.criticalCategories}, std::pair{&c.filler, &c.fillerCategories},
                    std::pair{&c.practice, &c.practiceCategories}};
}

void WriteStudy(Writer& out, const Study& study) {
  out.I32(study.intervals.pictureMs);
  out.I32(study.intervals.blankMs);
  for (const auto& [pairs, categories] : PairLists(study.catalogue)) {
    out.Cp932Text(categories->flagged);
    out.Cp932Text(categories->other);
    out.U32(static_cast<std::uint32_t>(pairs->size()));
    for (const PicturePair& pair : *pairs) {
      out.Cp932Text(pair.flagged);
      out.Cp932Text(pair.other);
    }
  }
}

Study ReadStudy(Reader& in) {
  Study study;
  study.intervals.pictureMs = in.I32();
  study.intervals.blankMs = in.I32();
  for (const auto& [pairs, categories] : PairLists(study.catalogue)) {
    categories->flagged = in.Cp932Text();
    categories->other = in.Cp932Text();
    const std::uint32_t count = in.U32();
    if (count > kMostCataloguePairs) in.Fail();
    pairs->clear();
    for (std::uint32_t i = 0; i < count && count <= kMostCataloguePairs; ++i) {
      std::string flagged = in.Cp932Text();
      pairs->push_back({std::move(flagged), in.Cp932Text()});
    }
  }
  return study;
}

// An experiment's record holds its design's trials; a practice block's
// record (version 4 on) from 1 to the most practice trials, and only
// practice trials.
bool TrialCountFits(const JournalState& state, std::uint32_t version) {
  const std::size_t trials = state.experiment.trials.size();
  if (!IsPracticeRecord(state))
    return trials == static_cast<std::size_t>(state.experiment.study.catalogue.TrialCount());
  for (const TrialRecord& record : state.experiment.trials) {
    if (record.TrType != kPracticeTrial) return false;
  }
  return version >= kFirstVersionWithStudy && trials <= static_cast<std::size_t>(kPracticeTrialsBounds.most);
}

// The version a state is written as: the oldest that holds all of it.
std::uint32_t VersionOf(const JournalState& state) {
  const auto aimed = [](const TrialTiming& timing) { return timing.AimedPicFrames != kNoCount; };
  if (!state.experiment.display.Screen.empty() ||
      std::any_of(state.experiment.timings.begin(), state.experiment.timings.end(), aimed))
    return kFirstVersionWithAim;
  if (!state.experiment.display.Stack.empty() ||
      OnsetByteOf(state.experiment.display.Onsets) > kLastOnsetByteBeforeStack)
    return kFirstVersionWithStack;
  return state.experiment.study == Study{} && !IsPracticeRecord(state) ? kFirstVersion3 : kFirstVersionWithStudy;
}

// The journal keeps the subject ID as the results file holds it, in code
// page 932; the program holds it in UTF-8. Bytes that would not be written
// back the same are no subject ID the program wrote.
std::string Payload(const JournalState& state, std::uint32_t version) {
  Writer out;
  out.Cp932Text(state.experiment.subject);
  out.Text(state.experiment.resultsBase);
  out.I64(state.Time);
  out.I32(state.experiment.finished);
  out.U8(
      static_cast<std::uint8_t>((state.ResultsOwed ? kResultsOwedBit : 0) | (state.TimingOwed ? kTimingOwedBit : 0)));
  if (version >= kFirstVersionWithStudy) out.U32(static_cast<std::uint32_t>(state.experiment.trials.size()));
  for (const TrialRecord& record : state.experiment.trials) WriteRecord(out, record);
  for (const TrialTiming& timing : state.experiment.timings) {
    for (const std::int64_t* stamp : Stamps(timing)) out.I64(*stamp);
  }
  out.Text(state.experiment.display.Device);
  out.U8(state.experiment.display.WaitsForRefresh ? 1 : 0);
  out.F64(state.experiment.display.RefreshMs);
  WriteFrames(out, state);
  WriteOrder(out, state);
  WriteAppendNotes(out, state);
  if (version >= kFirstVersionWithStudy) WriteStudy(out, state.experiment.study);
  if (version >= kFirstVersionWithStack) out.Text(state.experiment.display.Stack);
  if (version >= kFirstVersionWithAim) {
    for (const TrialTiming& timing : state.experiment.timings) out.I64(timing.AimedPicFrames);
    out.Text(state.experiment.display.Screen);
  }
  return std::move(out.bytes());
}

std::optional<JournalState> StateOf(std::string_view payload, std::uint32_t version) {
  Reader in(payload);
  JournalState state;
  state.experiment.subject = in.Cp932Text();
  state.experiment.resultsBase = in.Text();
  state.Time = in.I64();
  state.experiment.finished = in.I32();
  const std::uint8_t owed = in.U8();
  if ((owed & ~(kResultsOwedBit | kTimingOwedBit)) != 0) in.Fail();
  state.ResultsOwed = (owed & kResultsOwedBit) != 0;
  state.TimingOwed = (owed & kTimingOwedBit) != 0;
  const std::uint32_t trials = version >= kFirstVersionWithStudy ? in.U32() : kTrialCount;
  if (trials == 0 || trials > kMostTrials) in.Fail();
  if (state.experiment.finished < 0 || state.experiment.finished > static_cast<std::int32_t>(trials)) in.Fail();
  if (trials >= 1 && trials <= kMostTrials) {
    state.experiment.trials = TrialTable(trials);
    state.experiment.timings = TimingTable(trials);
  }
  for (TrialRecord& record : state.experiment.trials) record = ReadRecord(in);
  for (TrialTiming& timing : state.experiment.timings) {
    const auto stamps = Stamps(timing);
    for (std::size_t i = 0; i < StampCount(version); ++i) *stamps[i] = in.I64();
  }
  state.experiment.display.Device = in.Text();
  state.experiment.display.WaitsForRefresh = in.Flag();
  state.experiment.display.RefreshMs = in.F64();
  if (version >= kFirstVersion3) {
    ReadFrames(in, state, version);
    ReadOrder(in, state);
    ReadAppendNotes(in, state);
  }
  if (version >= kFirstVersionWithStudy) state.experiment.study = ReadStudy(in);
  if (version >= kFirstVersionWithStack) state.experiment.display.Stack = in.Text();
  if (version >= kFirstVersionWithAim) {
    for (TrialTiming& timing : state.experiment.timings) timing.AimedPicFrames = in.I64();
    state.experiment.display.Screen = in.Text();
  }
  if (!TrialCountFits(state, version)) in.Fail();
  if (!in.Finished()) return std::nullopt;
  return state;
}

// One copy of the state, without padding.
std::string Copy(const JournalState& state, std::uint32_t slotSize) {
  const std::uint32_t version = VersionOf(state);
  const std::string payload = Payload(state, version);
  Writer out;
  out.bytes() = kMagic;
  out.U32(version);
  out.U32(slotSize);
  out.U32(state.Sequence);
  out.U32(static_cast<std::uint32_t>(payload.size()));
  out.bytes() += payload;
  out.U32(Crc32(out.bytes()));
  return std::move(out.bytes());
}

// The fields before a copy's payload.
struct CopyHeader {
  std::uint32_t version, slotSize, sequence, payloadSize;
};

// The header of the copy in slot `index` of a file of two slots, when it
// fits the slot.
std::optional<CopyHeader> HeaderInSlot(std::string_view slot, std::uint32_t index) {
  if (slot.size() < kHeaderSize + kChecksumSize || !slot.starts_with(kMagic)) return std::nullopt;
  Reader in(slot.substr(kMagic.size(), kHeaderSize - kMagic.size()));
  CopyHeader header{};
  header.version = in.U32();
  header.slotSize = in.U32();
  header.sequence = in.U32();
  header.payloadSize = in.U32();
  if (header.version < kFirstVersion || header.version > kJournalVersion || header.slotSize != slot.size() ||
      header.sequence % 2 != index || header.payloadSize > slot.size() - kHeaderSize - kChecksumSize) {
    return std::nullopt;
  }
  return header;
}

// The copy in slot `index` of a file of two slots, when it is whole.
std::optional<JournalState> CopyInSlot(std::string_view slot, std::uint32_t index) {
  const std::optional<CopyHeader> header = HeaderInSlot(slot, index);
  if (!header) return std::nullopt;
  const std::uint32_t version = header->version;
  const std::uint32_t sequence = header->sequence;
  const std::uint32_t payloadSize = header->payloadSize;
  const std::string_view checked = slot.substr(0, kHeaderSize + payloadSize);
  Reader checksum(slot.substr(checked.size(), kChecksumSize));
  if (checksum.U32() != Crc32(checked)) return std::nullopt;
  if (slot.find_first_not_of('\0', checked.size() + kChecksumSize) != std::string_view::npos) return std::nullopt;
  std::optional<JournalState> state = StateOf(slot.substr(kHeaderSize, payloadSize), version);
  if (state) state->Sequence = sequence;
  return state;
}

}  // namespace

bool IsPracticeRecord(const JournalState& state) {
  return state.experiment.trials.size() != 0 && state.experiment.trials[0].TrType == kPracticeTrial;
}

std::uint32_t SlotSizeFor(const JournalState& state) {
  // The slot is sized before the trials run; each trial whose probe is
  // queued then adds its aimed count, which the room must hold on top.
  const std::size_t aims = state.experiment.timings.size() * sizeof(std::int64_t);
  const std::size_t needed = Copy(state, 0).size() + aims + kSlotRoom;
  return static_cast<std::uint32_t>((needed + kSlotUnit - 1) / kSlotUnit * kSlotUnit);
}

std::string JournalSlot(const JournalState& state, std::uint32_t slotSize) {
  std::string slot = Copy(state, slotSize);
  if (slot.size() > slotSize) return {};
  slot.resize(slotSize, '\0');
  return slot;
}

std::string NewJournalFile(const JournalState& state, std::uint32_t slotSize) {
  const std::string slot = JournalSlot(state, slotSize);
  if (slot.empty()) return {};
  const std::string empty(slotSize, '\0');
  return state.Sequence % 2 == 0 ? slot + empty : empty + slot;
}

std::optional<JournalState> ReadJournal(std::string_view file) {
  if (file.empty() || file.size() % 2 != 0) return std::nullopt;
  const std::size_t half = file.size() / 2;
  std::optional<JournalState> first = CopyInSlot(file.substr(0, half), 0);
  std::optional<JournalState> second = CopyInSlot(file.substr(half), 1);
  if (first && second) return first->Sequence > second->Sequence ? first : second;
  return first ? first : second;
}

std::optional<DamagedNewestCopy> DamagedCopyAfter(std::string_view file, const JournalState& read) {
  if (file.empty() || file.size() % 2 != 0) return std::nullopt;
  const std::size_t half = file.size() / 2;
  const std::uint32_t otherIndex = 1 - read.Sequence % 2;
  const std::string_view other = file.substr(otherIndex * half, half);
  if (other.find_first_not_of('\0') == std::string_view::npos) return std::nullopt;
  const std::optional<CopyHeader> header = HeaderInSlot(other, otherIndex);
  // A header that cannot be read belongs to a copy whose write was cut off:
  // a slot is only ever overwritten by a newer copy.
  if (!header) return DamagedNewestCopy{};
  if (header->sequence < read.Sequence) return std::nullopt;
  // The count of finished trials stands after the two texts and the time,
  // near the start, before the bytes a torn write most often loses; the
  // checksum no longer vouches for it, so it counts only when it is one a
  // write after `read` can hold (each write adds at most one trial).
  Reader in(other.substr(kHeaderSize, header->payloadSize));
  in.Text();
  in.Text();
  in.I64();
  const std::int32_t finished = in.I32();
  if (in.Ok() && finished >= read.experiment.finished && finished - read.experiment.finished <= 1) {
    return DamagedNewestCopy{finished - read.experiment.finished};
  }
  return DamagedNewestCopy{};
}
