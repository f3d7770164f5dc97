// The trial procedure with a scripted participant (scripted_participant.h).
// The trial runs on the experiment window (headless, so the raster device),
// blank textures filled with flat colours stand in for the pictures, and the
// clock's millisecond is shortened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "experiment/design/trial_record.h"
#include "experiment/design/trial_timing.h"
#include "experiment/trial/message_pump.h"
#include "experiment/trial/run_trial.h"
#include "experiment/trial/trial_layout.h"
#include "hooks.h"
#include "input/experiment_window.h"
#include "platform/message_queue.h"
#include "platform/monotonic_clock.h"
#include "platform/touch.h"
#include "platform/window/input_seams.h"
#include "scripted_participant.h"
#include "time/trial_clock.h"

namespace {

using namespace std::chrono_literals;
namespace pt = platform::testing;

using namespace scripted;

constexpr std::chrono::nanoseconds kTick = 50us;

constexpr std::uint32_t kLeftColour = 0x00C04020;
constexpr std::uint32_t kRightColour = 0x002040C0;
constexpr std::uint32_t kFixColour = 0x00FFFFFF;
constexpr std::uint32_t kProbeColour = 0x0000FF00;
constexpr std::uint32_t kBoxColour = 0x00808080;

// Pictures of different sizes, so that a box of the wrong size or place shows.
constexpr platform::Rect kLeftRect{100, 392, 420, 632};    // 320 x 240
constexpr platform::Rect kRightRect{900, 362, 1100, 662};  // 200 x 300
constexpr platform::Rect kFixRect{590, 462, 690, 562};

std::int32_t Width(const platform::Rect& r) { return r.right - r.left; }
std::int32_t Height(const platform::Rect& r) { return r.bottom - r.top; }

TrialRecord Unanswered(int index, std::int32_t tgtSide) {
  TrialRecord record;
  record.Trial = index + 1;
  record.TrType = 1;
  record.TrNo = 3;
  record.LStim = 1;
  record.RStim = 0;
  record.LFile = "left";
  record.RFile = "right";
  record.TgtSide = tgtSide;
  record.Resp = -1;
  return record;
}

auto Fields(const TrialRecord& r) {
  return std::tie(r.Trial, r.TrType, r.TrNo, r.LStim, r.RStim, r.LFile, r.RFile, r.TgtSide, r.Resp, r.RT, r.Error);
}

bool QueueHolds(UINT first, UINT last) {
  platform::QueuedMessage msg;
  return PeekMessage(&msg, nullptr, first, last, PM_NOREMOVE);
}

void DropQueue() {
  platform::QueuedMessage msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// Trials in a world of their own, as the driver hands one to them: the
// window (focused, so that the marker keys reach it) and the clock.
class RunTrialTest : public ::testing::Test {
 protected:
  std::uint32_t CanvasPixel(std::int32_t x, std::int32_t y) {
    TextureTable& textures = m_window.m_textures;
    ScopedTextureLock canvas(textures, 0);
    return PixelRow(*canvas.Entry()->lock, y)[x];
  }

  std::uint32_t CanvasCentreOf(const platform::Rect& r) {
    return CanvasPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  void SetUp() override {
    SetClockMillisecondForTesting(kTick);
    ASSERT_TRUE(m_window.CreateSurface("BrenzilWindow", "Experiment Window", platform::Rect{0, 0, 1280, 1024}));
    ASSERT_TRUE(m_window.InitDisplay());
    m_window.SetFocus();
    // The markers go to the focused window.
    ASSERT_EQ(platform::FocusWindow(), &m_window);
    DropQueue();
  }

  void TearDown() override {
    m_clock.Stop();
    m_window.Destroy();
    DropQueue();
    SetClockMillisecondForTesting(1ms);
  }

  // The record at `index` and the textures and layout that preparation would
  // have made for it.
  void Prepare(int index, std::int32_t tgtSide) {
    m_trials[static_cast<std::size_t>(index)] = Unanswered(index, tgtSide);
    TextureTable& textures = m_window.m_textures;
    ASSERT_TRUE(textures.ResetTextures(1280, 1024));
    const platform::Rect& probeSide = tgtSide == 0 ? kLeftRect : kRightRect;
    const platform::Rect& otherSide = tgtSide == 0 ? kRightRect : kLeftRect;
    m_layout.LTex = Flat(Width(kLeftRect), Height(kLeftRect), kLeftColour);
    m_layout.RTex = Flat(Width(kRightRect), Height(kRightRect), kRightColour);
    m_layout.FixTex = Flat(Width(kFixRect), Height(kFixRect), kFixColour);
    m_layout.TgtTex = Flat(Width(probeSide), Height(probeSide), kProbeColour);
    m_layout.BlankTex = Flat(Width(otherSide), Height(otherSide), kBoxColour);
    m_layout.LRect = kLeftRect;
    m_layout.RRect = kRightRect;
    m_layout.FixRect = kFixRect;
  }

  // The trial at `index` as the program runs it, with no face: its record
  // and stamps in the tables below.
  bool RunPrepared(int index, const TrialIntervals& intervals = {}) {
    const auto at = static_cast<std::size_t>(index);
    return RunTrial(m_world, m_layout, m_trials[at], m_timings[at], intervals, AnswerFeedback::None);
  }

  // Runs the trial; the clock must be stopped after it, whatever happened.
  bool Run(int index, std::vector<Act> script, const TrialIntervals& intervals = {}) {
    Participant participant(std::move(script), false, intervals.pictureMs);
    const bool result = RunPrepared(index, intervals);
    EXPECT_TRUE(participant.scriptDone()) << "the trial ended before the participant's last act";
    EXPECT_EQ(m_clock.MonotonicNsAt(0), -1) << "the clock still runs";
    m_markers = participant.markers();
    m_stoppedAt = participant.stoppedAt();
    return result;
  }

  int Flat(std::int32_t width, std::int32_t height, std::uint32_t colour) {
    TextureTable& textures = m_window.m_textures;
    const int index = textures.CreateBlankTexture(width, height);
    EXPECT_TRUE(textures.LockTexture(index));
    const TextureEntry& entry = *textures.Entry(index);
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x) PixelRow(*entry.lock, y)[x] = colour;
    textures.UnlockTexture(index);
    return index;
  }

  ExperimentWindow m_window;
  TrialClock m_clock;
  TrialWorld m_world{m_window, m_clock};
  TrialTable m_trials;
  TimingTable m_timings;
  TrialLayout m_layout;
  std::vector<MarkerSeen> m_markers;
  std::int32_t m_stoppedAt = -1;
};

// ---- Fixation ------------------------------------------------------------

struct ContinueCase {
  const char* name;
  Input input;
};
const ContinueCase kContinueCases[] = {
    {"space", KeyDown(platform::key::Space)},
    {"left button", kLeftDown},
    {"right button", kRightDown},
};

TEST_F(RunTrialTest, OnlySpaceOrEitherButtonEndsTheFixation) {
  for (const ContinueCase& c : kContinueCases) {
    SCOPED_TRACE(c.name);
    Prepare(0, 0);
    auto fixationShown = [this] {
      EXPECT_EQ(CanvasCentreOf(kFixRect), kFixColour);
      EXPECT_EQ(CanvasCentreOf(kLeftRect), 0u);
      EXPECT_EQ(m_window.m_fontHeight, 24);
    };
    // Each act must still find the fixation: a key that ended it too early
    // makes the next act fail.
    EXPECT_TRUE(Run(0, {{Phase::Fixation, 0, {KeyDown('A')}, fixationShown},
                        {Phase::Fixation, 0, {KeyUp('A'), KeyDown(platform::key::Return)}},
                        {Phase::Fixation, 0, {kTouchDown, KeyDown(platform::key::Tab), kMouseMove, kTouchLifted}},
                        {Phase::Fixation, 0, {c.input}},
                        {Phase::Probe, 3100, {kLeftDown}}}));
    EXPECT_EQ(m_trials[0].Resp, 0);
  }
}

TEST_F(RunTrialTest, EscapeAtFixationAbortsAtOnceAndFlushesTheInput) {
  Prepare(0, 1);
  const TrialRecord before = m_trials[0];
  // What comes after the escape is still queued when the trial sees it.
  EXPECT_FALSE(Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Escape)}},
                       {Phase::Fixation, 0, {KeyDown(platform::key::Space), kLeftDown, kMouseMove, kTouchDown}}}));
  EXPECT_EQ(Fields(m_trials[0]), Fields(before));
  EXPECT_TRUE(m_markers.empty()) << "no pictures after an abort at the fixation";
  EXPECT_EQ(CanvasCentreOf(kFixRect), kFixColour) << "the fixation stays on the screen";
  EXPECT_FALSE(QueueHolds(WM_KEYFIRST, WM_KEYLAST));
  EXPECT_FALSE(QueueHolds(WM_MOUSEFIRST, WM_MOUSELAST));
  EXPECT_TRUE(QueueHolds(WM_TOUCH, WM_TOUCH));
  EXPECT_EQ(m_window.Input().key, 0u) << "flushed input reaches no handler";
  EXPECT_EQ(m_window.Input().buttons, 0);
}

// ---- Response wait ---------------------------------------------------------

struct AnswerCase {
  std::int32_t tgtSide;
  Input button;
  std::int32_t resp, error;
};
const AnswerCase kAnswerCases[] = {
    {0, kLeftDown, 0, 0},
    {1, kLeftDown, 0, 1},
    {1, kRightDown, 1, 0},
    {0, kRightDown, 1, 1},
};

TEST_F(RunTrialTest, TheButtonAnswersAndErrorMarksTheSideAwayFromTheProbe) {
  for (const AnswerCase& c : kAnswerCases) {
    SCOPED_TRACE("probe side " + std::to_string(c.tgtSide) + ", button message " + std::to_string(c.button.message));
    Prepare(0, c.tgtSide);
    m_trials[1] = Unanswered(1, 0);
    const TrialRecord neighbour = m_trials[1];
    // Each box where its picture was, the probe on its side.
    auto probeShown = [this, &c] {
      EXPECT_EQ(CanvasCentreOf(kLeftRect), c.tgtSide == 0 ? kProbeColour : kBoxColour);
      EXPECT_EQ(CanvasCentreOf(kRightRect), c.tgtSide == 0 ? kBoxColour : kProbeColour);
      EXPECT_EQ(CanvasPixel(kLeftRect.right - 1, kLeftRect.bottom - 1), c.tgtSide == 0 ? kProbeColour : kBoxColour);
      EXPECT_EQ(CanvasPixel(kRightRect.left, kRightRect.top), c.tgtSide == 0 ? kBoxColour : kProbeColour);
    };
    EXPECT_TRUE(
        Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}}, {Phase::Probe, 3100, {c.button}, probeShown}}));
    EXPECT_EQ(m_trials[0].Resp, c.resp);
    EXPECT_EQ(m_trials[0].Error, c.error);
    EXPECT_GE(m_trials[0].RT, 100);
    EXPECT_EQ(Fields(m_trials[1]), Fields(neighbour)) << "only the trial's own record is written";
    EXPECT_EQ(CanvasCentreOf(kLeftRect), 0u) << "the trial ends on the blank screen";
  }
}

// The press carries its own stamp: RT counts from tick 3000 to it, whenever
// the poll finds it. Here the poll comes 40 ms (800 ticks) after the press.
TEST_F(RunTrialTest, RtCountsFromTick3000ToThePressItselfNotToThePollThatFoundIt) {
  Prepare(0, 0);
  std::int32_t ticksAtPress = -1;
  auto pressThenDelayThePoll = [this, &ticksAtPress] {
    ticksAtPress = m_clock.Ticks();
    Post(m_window, kLeftDown);
    std::this_thread::sleep_for(40ms);
  };
  EXPECT_TRUE(
      Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}}, {Phase::Probe, 3412, {}, pressThenDelayThePoll}}));
  ASSERT_GE(ticksAtPress, 3412);
  EXPECT_GE(m_trials[0].RT, ticksAtPress - 3000);
  EXPECT_LE(m_trials[0].RT, ticksAtPress - 3000 + 400) << "the poll's 800 ticks stay out of RT";
  EXPECT_GE(m_timings[0].PressSeen - m_timings[0].Press, 40'000'000);
}

// A study's own intervals: the probe comes when its picture interval has
// run, RT counts from there, and the blank lasts its own interval.
TEST_F(RunTrialTest, AStudysOwnIntervalsTimeTheProbeTheRtAndTheBlank) {
  const TrialIntervals intervals{500, 1500};
  Prepare(0, 0);
  std::int32_t probeSeenAt = -1;
  std::int32_t ticksAtPress = -1;
  EXPECT_TRUE(Run(0,
                  {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
                   {Phase::Probe, 0, {}, [&] { probeSeenAt = m_clock.Ticks(); }},
                   {Phase::Probe, 612, {kLeftDown}, [&] { ticksAtPress = m_clock.Ticks(); }}},
                  intervals));
  EXPECT_GE(probeSeenAt, 500);
  ASSERT_GE(ticksAtPress, 612);
  EXPECT_GE(m_trials[0].RT, ticksAtPress - 500);
  EXPECT_LE(m_trials[0].RT, ticksAtPress - 500 + 400);
  // The clock is stopped after the blank and keeps its count: the blank
  // lasted its own 1500 ms, not the default's 1000.
  EXPECT_GE(m_clock.Ticks(), 1500);
}

TEST_F(RunTrialTest, BothButtonsInOnePassAnswerLeft) {
  Prepare(0, 1);
  // The lifted touch ends the right button's contact, so the left one is
  // recorded too; the right one came first.
  EXPECT_TRUE(Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
                      {Phase::Probe, 3100, {kRightDown, kTouchLifted, kLeftDown}}}));
  EXPECT_EQ(m_trials[0].Resp, 0);
  EXPECT_EQ(m_trials[0].Error, 1);
}

TEST_F(RunTrialTest, EscapeEndsTheResponseWaitAfterTheBlankAndWinsOverAButton) {
  const std::vector<Input> kAborts[] = {{KeyDown(platform::key::Escape)}, {kLeftDown, KeyDown(platform::key::Escape)}};
  for (const std::vector<Input>& abort : kAborts) {
    SCOPED_TRACE(abort.size() == 1 ? "escape alone" : "button and escape in one pass");
    Prepare(0, 0);
    const TrialRecord before = m_trials[0];
    EXPECT_FALSE(Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}}, {Phase::Probe, 3100, abort}}));
    EXPECT_EQ(Fields(m_trials[0]), Fields(before));
    EXPECT_EQ(CanvasCentreOf(kLeftRect), 0u);
    EXPECT_EQ(CanvasCentreOf(kRightRect), 0u);
    // The clock is stopped and keeps its count: the blank interval ran out.
    EXPECT_GE(m_clock.Ticks(), 1000);
  }
}

TEST_F(RunTrialTest, AButtonHeldFromBeforeProbeOnsetDoesNotAnswer) {
  // The press must come in the picture interval: with the clock read from
  // real time, a busy machine that holds the trial's thread for the whole of
  // a short test interval would deliver it after probe onset. A longer test
  // millisecond leaves the interval 1.5 s.
  SetClockMillisecondForTesting(500us);
  Prepare(0, 1);
  EXPECT_TRUE(Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
                      {Phase::Pictures, 0, {kLeftDown}},
                      {Phase::Probe, 3050, {kLeftUp}},
                      {Phase::Probe, 3300, {kRightDown}}}));
  EXPECT_EQ(m_trials[0].Resp, 1);
  EXPECT_GE(m_trials[0].RT, 300);
}

TEST_F(RunTrialTest, TexturesThatDoNotExistLeaveTheirPlacesBlack) {
  Prepare(0, 0);
  // The left picture failed to load, so did the probe box of its size, and
  // the right picture's index is stale.
  m_layout.LTex = -1;
  m_layout.TgtTex = -1;
  m_layout.RTex = 99;
  const int count = m_window.m_textures.Count();
  auto boxesShown = [this] {
    EXPECT_EQ(CanvasCentreOf(kLeftRect), 0u);
    EXPECT_EQ(CanvasCentreOf(kRightRect), kBoxColour);
  };
  EXPECT_TRUE(
      Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}}, {Phase::Probe, 3100, {kLeftDown}, boxesShown}}));
  EXPECT_EQ(m_trials[0].Resp, 0);
  EXPECT_EQ(m_window.m_textures.Count(), count);
}

// A program asked to end (SIGTERM, SIGINT, SIGHUP) stops its trial as the
// escape key does: at once at the fixation, after the blank in the
// response wait.
TEST_F(RunTrialTest, TheSessionEndingStopsTheTrialAsEscapeDoes) {
  const auto endSession = [] { platform::testing::SetSessionEndingForTesting(true); };
  Prepare(0, 0);
  EXPECT_FALSE(Run(0, {{Phase::Fixation, 0, {}, endSession}}));
  EXPECT_EQ(m_timings[0].PicOnset, kNoStamp) << "no pictures after a stop at the fixation";
  platform::testing::SetSessionEndingForTesting(false);

  Prepare(1, 0);
  const TrialRecord before = m_trials[1];
  EXPECT_FALSE(Run(1, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}}, {Phase::Probe, 3100, {}, endSession}}));
  platform::testing::SetSessionEndingForTesting(false);
  EXPECT_EQ(Fields(m_trials[1]), Fields(before));
  EXPECT_NE(m_timings[1].BlankOnset, kNoStamp) << "the blank screen is still shown";
}

// ---- Quick presses -----------------------------------------------------------

// A tap or click whose release comes in the same pump as its press: the
// trial's poll still sees the press, and escape still wins over a button
// that came with it.
struct QuickPressCase {
  const char* name;
  std::vector<Input> atFixation;
  std::vector<Input> atProbe;
  bool answered;
  std::int32_t resp;
};
const QuickPressCase kQuickPresses[] = {
    {"space tapped, left clicked",
     {KeyDown(platform::key::Space), KeyUp(platform::key::Space)},
     {kLeftDown, kLeftUp},
     true,
     0},
    {"left clicked, right clicked", {kLeftDown, kLeftUp}, {kRightDown, kRightUp}, true, 1},
    {"escape tapped around a click",
     {kRightDown, kRightUp},
     {KeyDown(platform::key::Escape), kLeftDown, kLeftUp, KeyUp(platform::key::Escape)},
     false,
     -1},
    {"a click around an escape tap",
     {KeyDown(platform::key::Space), KeyUp(platform::key::Space)},
     {kLeftDown, KeyDown(platform::key::Escape), kLeftUp, KeyUp(platform::key::Escape)},
     false,
     -1},
};

TEST_F(RunTrialTest, APressReleasedInTheSamePumpIsStillSeen) {
  for (const QuickPressCase& c : kQuickPresses) {
    SCOPED_TRACE(c.name);
    Prepare(0, 0);
    EXPECT_EQ(Run(0, {{Phase::Fixation, 0, c.atFixation}, {Phase::Probe, 3100, c.atProbe}}), c.answered);
    EXPECT_EQ(m_trials[0].Resp, c.resp);
    if (c.answered) {
      EXPECT_GE(m_trials[0].RT, 100);
    }
  }
}

// ---- Stamps ------------------------------------------------------------------

TEST_F(RunTrialTest, AnAnsweredTrialStampsEveryOnsetMarkerAndItsPressInOrder) {
  Prepare(0, 1);
  std::int64_t beforePress = kNoStamp;
  EXPECT_TRUE(Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
                      {Phase::Probe, 3100, {kRightDown}, [&] { beforePress = platform::MonotonicNs(); }}}));
  const TrialTiming& t = m_timings[0];
  const std::int64_t inOrder[] = {t.FixOnset,  t.PicOnset, t.SSent,     t.ProbeOnset, t.ESent,
                                  beforePress, t.Press,    t.PressSeen, t.BlankOnset};
  for (std::size_t i = 0; i + 1 < std::size(inOrder); ++i) {
    EXPECT_NE(inOrder[i], kNoStamp) << "stamp " << i;
    EXPECT_LE(inOrder[i], inOrder[i + 1]) << "stamp " << i << " comes before stamp " << i + 1;
  }
  EXPECT_GE(t.ProbeOnset - t.PicOnset, 3000 * kTick.count()) << "the pictures were up for the whole interval";
}

TEST_F(RunTrialTest, AnEscapedTrialStampsOnlyWhatHappened) {
  Prepare(0, 0);
  EXPECT_FALSE(Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Escape)}}}));
  EXPECT_NE(m_timings[0].FixOnset, kNoStamp);
  EXPECT_EQ(m_timings[0].PicOnset, kNoStamp);
  EXPECT_EQ(m_timings[0].BlankOnset, kNoStamp);

  Prepare(1, 0);
  EXPECT_FALSE(Run(1, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
                       {Phase::Probe, 3100, {KeyDown(platform::key::Escape)}}}));
  EXPECT_NE(m_timings[1].ESent, kNoStamp);
  EXPECT_EQ(m_timings[1].Press, kNoStamp);
  EXPECT_EQ(m_timings[1].PressSeen, kNoStamp);
  EXPECT_NE(m_timings[1].BlankOnset, kNoStamp);
}

// ---- Markers ---------------------------------------------------------------

TEST_F(RunTrialTest, MarkersReachTheWindowAsTypedKeysAndNeitherAnswerNorAbort) {
  Prepare(0, 1);
  EXPECT_TRUE(Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}}, {Phase::Probe, 3300, {kRightDown}}}));
  const std::vector<MarkerSeen> expected = {
      {WM_KEYDOWN, kPictureMarker, Phase::Pictures, 0},
      {WM_KEYUP, kPictureMarker, Phase::Pictures, static_cast<std::uint32_t>(kPictureMarker)},
      {WM_KEYDOWN, kProbeMarker, Phase::Probe, 0},
      {WM_KEYUP, kProbeMarker, Phase::Probe, static_cast<std::uint32_t>(kProbeMarker)},
  };
  EXPECT_EQ(m_markers, expected);
  EXPECT_EQ(m_trials[0].Resp, 1);
  EXPECT_GE(m_trials[0].RT, 300) << "only the scripted button answered";
}

// ---- Screens and trials in a row ------------------------------------------

TEST_F(RunTrialTest, EachScreenUploadsTheCanvasOnceAndProbeOnsetUploadsNothing) {
  Prepare(0, 0);
  std::vector<Phase> uploads;
  const Participant* watching = nullptr;
  m_window.m_textures.SetCanvasChangedHandler(
      [&](const TextureEntry&) { uploads.push_back(watching != nullptr ? watching->phase() : Phase::Fixation); });
  Participant participant({{Phase::Fixation, 0, {KeyDown(platform::key::Space)}}, {Phase::Probe, 3100, {kLeftDown}}});
  watching = &participant;
  EXPECT_TRUE(RunPrepared(0));
  // Fixation, pictures and the composed probe before the picture interval's
  // first pump, then the blank.
  EXPECT_EQ(uploads, (std::vector<Phase>{Phase::Fixation, Phase::Fixation, Phase::Fixation, Phase::Probe}));
}

TEST_F(RunTrialTest, TrialsInARowEachStartTheClockAndMeasureFromTheirOwnOnset) {
  Participant participant({{Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
                           {Phase::Probe, 3200, {kLeftDown}, {}, /*stopClock=*/true}},
                          /*everyTrial=*/true);
  for (int index : {0, 1}) {
    SCOPED_TRACE("trial " + std::to_string(index));
    Prepare(index, index);
    EXPECT_TRUE(RunPrepared(index));
    EXPECT_GE(participant.stoppedAt(), 3200);
    // The press was posted just after the clock stopped: its RT is the count
    // then, or a little more on a busy machine (400 ticks are 20 ms).
    EXPECT_GE(m_trials[static_cast<std::size_t>(index)].RT, participant.stoppedAt() - 3000);
    EXPECT_LE(m_trials[static_cast<std::size_t>(index)].RT, participant.stoppedAt() - 3000 + 400);
    EXPECT_EQ(m_clock.MonotonicNsAt(0), -1) << "the clock still runs";
  }
  EXPECT_EQ(participant.markers().size(), 8u);
}

// ---- The trial's message handling -------------------------------------------

TEST_F(RunTrialTest, FlushInputRemovesExactlyTheKeyAndMouseRangesOfEveryWindowWithoutDispatching) {
  platform::Window other;
  ASSERT_TRUE(other.CreateSurface("BrenzilWindow", "Other", platform::Rect{0, 0, 10, 10}, nullptr,
                                  platform::Visibility::Hidden));
  // Every number just outside or at the edge of the two ranges, for both
  // windows and for the thread.
  const UINT kMessages[] = {0x00FF,       WM_KEYDOWN,     WM_KEYUP,       WM_UNICHAR,     0x010A, 0x01FF,
                            WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MOUSEHWHEEL, 0x020F, WM_TOUCH};
  for (UINT message : kMessages) {
    m_window.PostMessage(message, platform::key::Space, 0);
    other.PostMessage(message, platform::key::Space, 0);
    PostThreadMessage(message, platform::key::Space, 0);
  }
  FlushInputMessages();

  std::vector<std::pair<const platform::Window*, UINT>> left;
  platform::QueuedMessage msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) left.emplace_back(msg.hwnd, msg.message);
  std::vector<std::pair<const platform::Window*, UINT>> expected;
  for (UINT message : {0x00FFu, 0x010Au, 0x01FFu, 0x020Fu, WM_TOUCH}) {
    expected.emplace_back(&m_window, message);
    expected.emplace_back(&other, message);
    expected.emplace_back(nullptr, message);
  }
  EXPECT_EQ(left, expected) << "the rest stays, in its order";
  EXPECT_EQ(m_window.Input().key, 0u);
  EXPECT_EQ(m_window.Input().buttons, 0);
}

TEST_F(RunTrialTest, PumpMessagesDispatchesInOrderAndLeavesTheQuitForTheApplicationLoop) {
  platform::testing::PostKey(m_window, platform::key::Space);
  platform::testing::PostPress(m_window, platform::PointerButton::Left, {0, 0});
  platform::testing::PostKey(m_window, 'A');
  PostQuitMessage(3);
  const Press press = PumpMessages(m_world);
  EXPECT_EQ(press.key, static_cast<std::uint32_t>('A'));
  EXPECT_EQ(press.buttons, Press::kLeftButton);
  platform::QueuedMessage msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

// ---- A display that queues and confirms its frames -------------------------

// The trial on a presentation clock of the test's own (an X server's Present
// in miniature): refreshes every 1000/hz of the clock's milliseconds. The
// millisecond is 72 µs, so that every refresh rate of the table is a whole
// number of microseconds, as a server's UST is.
constexpr std::chrono::nanoseconds kQueuedTick = 72us;

class QueuedTrialTest : public RunTrialTest {
 protected:
  void SetUp() override {
    RunTrialTest::SetUp();
    SetClockMillisecondForTesting(kQueuedTick);
  }
  void TearDown() override {
    RunTrialTest::TearDown();
    pt::UseFakePresentClock(std::nullopt);
  }

  // The display again, on a clock of `hz` refreshes a (test) second whose
  // queued frames land `lateFrames` after their target.
  std::chrono::nanoseconds UseDisplayAt(int hz, std::int64_t lateFrames = 0) {
    const std::chrono::nanoseconds frame = kQueuedTick * 1000 / hz;
    m_window.ReleaseDisplay();
    pt::UseFakePresentClock(pt::FakePresentClock{frame, lateFrames});
    EXPECT_TRUE(m_window.InitDisplay());
    EXPECT_TRUE(m_window.ConfirmsFrames());
    return frame;
  }
};

struct RefreshCase {
  int hz;
  std::int64_t pictureFrames;
};
const RefreshCase kRefreshRates[] = {{60, 180}, {75, 225}, {100, 300}, {120, 360}, {144, 432}};

TEST_F(QueuedTrialTest, TheProbeIsQueuedForTheRefreshAtPictureOnsetPlus3000Ms) {
  for (const RefreshCase& c : kRefreshRates) {
    SCOPED_TRACE(std::to_string(c.hz) + " Hz");
    const std::chrono::nanoseconds frame = UseDisplayAt(c.hz);
    Prepare(0, 0);
    // Where the clock counted from in the probe's phase (the blank resets
    // it); the probe marker can come before the trial has noted the onset.
    std::int64_t pictureClockOrigin = kNoStamp;
    auto probeShown = [this, &pictureClockOrigin] { pictureClockOrigin = m_clock.MonotonicNsAt(0); };
    EXPECT_TRUE(Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
                        {Phase::Probe, 0, {}, probeShown},
                        {Phase::Probe, 3100, {kLeftDown}}}));
    const TrialTiming& t = m_timings[0];
    // The count the clock had at the probe's confirmed onset.
    const std::int32_t ticksAtProbe = TrialClock::TicksBetween(pictureClockOrigin, t.ProbeOnset);
    EXPECT_EQ(t.PicFrames, c.pictureFrames);
    EXPECT_EQ(t.ProbeOnset - t.PicOnset, c.pictureFrames * frame.count()) << "the probe's confirmed onset";
    EXPECT_EQ(t.LateFrames, 0);
    // The clock counts from the picture's confirmed onset: the probe's is tick 3000.
    EXPECT_EQ(ticksAtProbe, 3000);
    EXPECT_EQ(m_trials[0].Resp, 0);
  }
}

// The press is posted, then the trial's poll is held up for 30 ms (417
// ticks): RT still counts from the probe's confirmed onset to the press.
TEST_F(QueuedTrialTest, RtCountsFromTheProbesConfirmedOnsetToThePressStampHoweverLateThePollFindsIt) {
  UseDisplayAt(60);
  Prepare(0, 1);
  auto pressThenDelayThePoll = [this] {
    Post(m_window, kRightDown);
    std::this_thread::sleep_for(30ms);
  };
  EXPECT_TRUE(
      Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}}, {Phase::Probe, 3250, {}, pressThenDelayThePoll}}));
  const TrialTiming& t = m_timings[0];
  ASSERT_NE(t.Press, kNoStamp);
  EXPECT_EQ(m_trials[0].RT, TrialClock::TicksBetween(t.ProbeOnset, t.Press));
  EXPECT_GE(m_trials[0].RT, 250);
  EXPECT_LT(m_trials[0].RT + 400, TrialClock::TicksBetween(t.ProbeOnset, t.PressSeen)) << "the poll's delay stays out";
  EXPECT_EQ(m_trials[0].Resp, 1);
}

// The probe's marker goes out from the display's own thread when the frame
// is confirmed: the trial's poll, held back for 100 ms across the probe's
// onset, does not hold the marker back with it.
TEST_F(QueuedTrialTest, AHeldBackPollDoesNotDelayTheMarker) {
  UseDisplayAt(60);
  Prepare(0, 0);
  std::int64_t resumed = kNoStamp;
  auto holdThePollAcrossTheOnset = [&resumed] {
    std::this_thread::sleep_for(100ms);
    resumed = platform::MonotonicNs();
  };
  EXPECT_TRUE(Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
                      {Phase::Pictures, 2990, {}, holdThePollAcrossTheOnset},
                      {Phase::Probe, 3100, {kLeftDown}}}));
  const TrialTiming& t = m_timings[0];
  ASSERT_NE(t.ESent, kNoStamp);
  ASSERT_NE(resumed, kNoStamp);
  EXPECT_GE(t.ESent, t.ProbeOnset) << "never before the screen";
  EXPECT_LT(t.ESent, resumed) << "the marker waited for the poll: " << (t.ESent - t.ProbeOnset) / 1000 << " us";
  EXPECT_GT(resumed - t.ProbeOnset, 50'000'000) << "the poll was held back across the onset";
}

// Only a screen with a deadline can be late: one shown as soon as possible
// that lands a refresh after the one read before it was composed missed
// nothing.
TEST(LateFrames, OnlyAMissedDeadlineCounts) {
  constexpr std::int64_t kUnknown = platform::kUnknownMsc;
  const struct {
    const char* what;
    platform::PresentTimes shown;
    ScreenAim aim;
    std::int64_t late;
  } cases[] = {
      {"as soon as possible, on the next refresh", {1, 2, 101, 101}, ScreenAim::AsSoonAsPossible, 0},
      {"as soon as possible, a refresh after the one read", {1, 2, 102, 101}, ScreenAim::AsSoonAsPossible, 0},
      {"queued probe on time", {1, 2, 281, 281}, ScreenAim::Deadline, 0},
      {"queued probe late", {1, 2, 283, 281}, ScreenAim::Deadline, 2},
      {"a display that counts no refreshes", {1, 2, kUnknown, kUnknown}, ScreenAim::Deadline, kNoCount},
      {"as soon as possible, counted nothing", {1, 2, kUnknown, kUnknown}, ScreenAim::AsSoonAsPossible, kNoCount},
  };
  for (const auto& c : cases) EXPECT_EQ(LateFramesOf(c.shown, c.aim), c.late) << c.what;
}

TEST_F(QueuedTrialTest, AProbeShownLaterThanItsTargetIsCountedInLateFrames) {
  const std::chrono::nanoseconds frame = UseDisplayAt(60, /*lateFrames=*/2);
  Prepare(0, 0);
  EXPECT_TRUE(Run(0, {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}}, {Phase::Probe, 3100, {kLeftDown}}}));
  const TrialTiming& t = m_timings[0];
  EXPECT_EQ(t.LateFrames, 2);
  EXPECT_EQ(t.PicFrames, 182) << "the frames the pictures were really up";
  EXPECT_EQ(t.ProbeOnset - t.PicOnset, 182 * frame.count());
  EXPECT_EQ(m_trials[0].RT, TrialClock::TicksBetween(t.ProbeOnset, t.Press)) << "RT from the probe's real onset";
}

}  // namespace
