#include "experiment/trial/run_trial.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "experiment/design/trial_record.h"
#include "experiment/design/trial_timing.h"
#include "experiment/trial/marker_keys.h"
#include "experiment/trial/message_pump.h"
#include "experiment/trial/pilot_participant.h"
#include "experiment/trial/trial_layout.h"
#include "input/experiment_window.h"
#include "platform/monotonic_clock.h"
#include "platform/system.h"
#include "time/trial_clock.h"

namespace {

constexpr std::uint32_t kContinueKey = VK_SPACE;
constexpr std::uint32_t kAbortKey = VK_ESCAPE;

static_assert(kNoStamp == platform::kUnknownTime, "a screen the display could not time reads as no stamp");
static_assert(kNoStamp == MarkerSent{}.trigger, "a marker not sent reads as no stamp");

void PumpUntilTicks(std::int32_t ticks) {
  while (g_trialClock.Ticks() < ticks) PumpMessages(g_experimentWindow);
}

// A texture and the canvas position of its top-left pixel.
struct Placement {
  int index;
  const RECT& at;
};

// The screen just shown: its onset (the display's confirmed one where it
// confirms frames, else when its present completed; kNoStamp when the
// display could not tell). Where the display counts refreshes, a screen
// with a deadline that came later than its refresh adds the refreshes it
// missed to the trial's count: a missed frame is recorded, never hidden. A
// screen shown as soon as possible missed nothing.
std::int64_t Shown(TrialTiming& timing, ScreenAim aim) {
  const platform::PresentTimes shown = g_experimentWindow.LastPresent();
  const std::int64_t late = LateFramesOf(shown, aim);
  if (late != kNoCount) timing.LateFrames = (timing.LateFrames == kNoCount ? 0 : timing.LateFrames) + late;
  return shown.completedNs;
}

// A fresh screen: the cleared canvas with the textures at their places,
// then shown; returns its onset (see Shown). The canvas stays locked while
// it is composed, so that it is uploaded once, when the screen is complete,
// and not after every copy.
std::int64_t ShowScreen(std::initializer_list<Placement> textures, TrialTiming& timing) {
  TextureTable& table = g_experimentWindow.m_textures;
  {
    ScopedTextureLock canvas(table, 0);
    table.ClearCanvas();
    for (const Placement& p : textures) table.CopyToCanvas(p.index, p.at.left, p.at.top);
  }
  // A screen not shown has no onset and no refreshes to count.
  if (!g_experimentWindow.PresentCanvas()) return kNoStamp;
  return Shown(timing, ScreenAim::AsSoonAsPossible);
}

// The trial's clock counts from the picture screen's onset: the confirmed
// one where the display confirms frames, so that the picture interval's end is the probe's
// confirmed onset; elsewhere from the moment its present returned.
void StartPictureClock(std::int64_t pictureOnset) {
  if (g_experimentWindow.ConfirmsFrames() && pictureOnset != kNoStamp) {
    g_trialClock.ResetAt(pictureOnset);
  } else {
    g_trialClock.Reset();
  }
}

// The picture interval in whole refreshes, to the nearest one (180 for
// 3000 ms at 60 Hz); 0 where the display does not know its refresh.
std::int64_t PictureIntervalFrames(std::int32_t pictureMs) {
  const double refreshNs = g_experimentWindow.RefreshNs();
  if (refreshNs <= 0.0) return 0;
  return std::llround(static_cast<double>(TrialClock::NsOfTicks(pictureMs)) / refreshNs);
}

// The composed probe screen queued for the refresh at picture onset + the
// picture interval, where the display can queue and counted the picture's
// refresh: the pictures are then up exactly that long, however busy the
// machine. The refreshes aimed at are recorded, so that the log and the
// report judge the pictures by the count the probe was queued by.
bool QueueProbe(std::int64_t pictureMsc, std::int32_t pictureMs, TrialTiming& timing) {
  const std::int64_t frames = PictureIntervalFrames(pictureMs);
  if (pictureMsc == platform::kUnknownMsc || frames <= 0 || !g_experimentWindow.QueueCanvas(pictureMsc + frames))
    return false;
  timing.AimedPicFrames = frames;
  return true;
}

// Probe onset: the queued screen once the display has confirmed it (or
// given up on it); else the composed canvas presented when the picture
// interval has run out. False when that present showed nothing.
bool ShowProbe(bool queued, std::int32_t pictureMs) {
  if (queued) {
    while (!g_experimentWindow.QueuedCanvasShown()) PumpMessages(g_experimentWindow);
    return true;
  }
  PumpUntilTicks(pictureMs);
  return g_experimentWindow.PresentCanvas();
}

// Where RT counts from: the probe's confirmed onset where the display
// confirms frames, else the clock's tick at the picture interval's end.
std::int64_t RtOrigin(std::int64_t probeOnset, std::int32_t pictureMs) {
  if (g_experimentWindow.ConfirmsFrames() && probeOnset != kNoStamp) return probeOnset;
  return g_trialClock.MonotonicNsAt(pictureMs);
}

// The boxes cover the pictures on the canvas but are not shown yet: at probe
// onset only the present is left to do.
void ComposeProbe(const TrialLayout& layout, std::int32_t tgtSide) {
  TextureTable& table = g_experimentWindow.m_textures;
  ScopedTextureLock canvas(table, 0);
  const int leftBox = tgtSide == 0 ? layout.TgtTex : layout.BlankTex;
  const int rightBox = tgtSide == 0 ? layout.BlankTex : layout.TgtTex;
  table.CopyToCanvas(leftBox, layout.LRect.left, layout.LRect.top);
  table.CopyToCanvas(rightBox, layout.RRect.left, layout.RRect.top);
}

// Escape, or the program asked to end (a shutdown, a kill): either way the
// experiment stops as the experimenter would stop it.
bool StopAsked(const Press& press) { return press.key == kAbortKey || GetSystemMetrics(SM_SHUTTINGDOWN) != 0; }

// True for space or either button, false for escape. The state is tested
// before the first pump.
bool AwaitContinue() {
  for (Press press = g_experimentWindow.Input();; press = PumpMessages(g_experimentWindow)) {
    if (press.key == kContinueKey) return true;
    if (StopAsked(press)) return false;
    if (press.buttons != 0) return true;
  }
}

// `side` 0 left, 1 right. `Error` is only ever set: a correct answer keeps
// the 0 of set-up.
void RecordAnswer(TrialRecord& record, std::int32_t side, std::int32_t rt) {
  record.Resp = side;
  record.RT = rt;
  if (record.TgtSide == 1 - side) record.Error = 1;
}

// The press that answered: when it reached the program and when the poll
// found it.
void StampAnswer(TrialTiming& timing, const Press& press) {
  timing.PressSeen = platform::MonotonicNs();
  timing.Press = press.arrivedNs;
}

// RT of the press found now: whole milliseconds from `rtOrigin` to the
// press's own stamp, so that the program's own delays (a poll that found it
// late) stay out; a press without a stamp counts as `count`, the clock's
// count after the pump that delivered it, less the picture interval.
std::int32_t RtOfPress(const Press& press, std::int64_t rtOrigin, std::int32_t count) {
  if (press.arrivedNs == kNoStamp || rtOrigin == kNoStamp) return count;
  return TrialClock::TicksBetween(rtOrigin, press.arrivedNs);
}

// A press that happened before the probe's onset but was delivered after
// it belongs to the picture interval, whose input is forgotten.
bool PressedBeforeProbe(const Press& press, std::int64_t rtOrigin) {
  return press.buttons != 0 && press.arrivedNs != kNoStamp && rtOrigin != kNoStamp && press.arrivedNs < rtOrigin;
}

// The probe marker leaves at the probe's onset, from the display's thread,
// while this thread may still be waiting for its turn to see the onset: a
// press pumped meanwhile that came after the onset already answers (a
// child, or a program that reacts to the marker, can be that quick on a
// busy machine) and is kept. Everything else recorded so far is forgotten.
void ForgetInputBeforeProbe(std::int64_t rtOrigin) {
  ExperimentWindow& window = g_experimentWindow;
  const Press& press = window.Input();
  const bool pressAfterOnset =
      press.buttons != 0 && press.arrivedNs != kNoStamp && rtOrigin != kNoStamp && press.arrivedNs >= rtOrigin;
  if (pressAfterOnset) {
    window.ForgetKey();
    return;
  }
  window.ResetInput();
}

// Escape, then the left button, then the right, within one pass. False when
// escape aborted the wait; the record is then untouched. RT counts from
// `rtOrigin` (RtOrigin) to the press (RtOfPress).
bool AwaitAnswer(TrialRecord& record, TrialTiming& timing, std::int64_t rtOrigin, std::int32_t pictureMs) {
  ExperimentWindow& window = g_experimentWindow;
  std::int32_t count = g_trialClock.Ticks() - pictureMs;
  for (Press press = window.Input();;) {
    if (StopAsked(press)) return false;
    if (PressedBeforeProbe(press, rtOrigin)) {
      window.ResetInput();
      press = window.Input();
    }
    if (press.buttons & Press::kLeftButton) {
      StampAnswer(timing, press);
      RecordAnswer(record, 0, RtOfPress(press, rtOrigin, count));
      return true;
    }
    if (press.buttons & Press::kRightButton) {
      StampAnswer(timing, press);
      RecordAnswer(record, 1, RtOfPress(press, rtOrigin, count));
      return true;
    }
    press = PumpMessages(window);
    count = g_trialClock.Ticks() - pictureMs;
  }
}

// The face for the answer just recorded, shown; it stays up for kFaceMs on
// the trial's clock, and input meanwhile is forgotten with the blank's.
void ShowFace(const TrialLayout& layout, const TrialRecord& record, TrialTiming& timing) {
  g_trialClock.Reset();
  const int face = record.Error == 0 ? layout.SmilingTex : layout.NeutralTex;
  ShowScreen({{face, layout.FaceRect}}, timing);
}

// The clock runs only during a trial; input left over from it reaches no
// window.
void EndTrial() {
  g_trialClock.Stop();
  g_experimentWindow.ResetInput();
  FlushInput();
}

}  // namespace

bool RunTrial(const TrialLayout& layout, TrialRecord& record, TrialTiming& timing, const TrialIntervals& intervals,
              AnswerFeedback feedback, const std::function<void()>& ended) {
  timing = {};

  g_trialClock.Start();
  g_experimentWindow.m_fontHeight = kTrialTextHeight;
  g_experimentWindow.ResetInput();

  timing.FixOnset = ShowScreen({{layout.FixTex, layout.FixRect}}, timing);
  PilotSeesFixation();
  const bool continued = AwaitContinue();
  g_experimentWindow.ResetInput();
  if (!continued) {
    // The fixation cross stays on the screen.
    EndTrial();
    ended();
    return false;
  }

  OnsetMarker pictureMarker(Marker::Picture);
  g_experimentWindow.RunAtNextOnset(pictureMarker.AtOnset());
  timing.PicOnset = ShowScreen({{layout.LTex, layout.LRect}, {layout.RTex, layout.RRect}}, timing);
  const std::int64_t pictureMsc = g_experimentWindow.LastPresent().msc;
  StartPictureClock(timing.PicOnset);
  const MarkerSent picture = pictureMarker.Sent();
  timing.SSent = picture.key;
  timing.TriggerPictureSent = picture.trigger;
  ComposeProbe(layout, record.TgtSide);
  OnsetMarker probeMarker(Marker::Probe);
  g_experimentWindow.RunAtNextOnset(probeMarker.AtOnset());
  const bool queued = QueueProbe(pictureMsc, intervals.pictureMs, timing);

  // Keys and buttons of the picture interval are forgotten: only input after
  // probe onset answers. The count goes on from picture onset.
  const bool probeShown = ShowProbe(queued, intervals.pictureMs);
  timing.ProbeOnset = probeShown ? Shown(timing, queued ? ScreenAim::Deadline : ScreenAim::AsSoonAsPossible) : kNoStamp;
  const std::int64_t rtOrigin = RtOrigin(timing.ProbeOnset, intervals.pictureMs);
  ForgetInputBeforeProbe(rtOrigin);
  const std::int64_t probeMsc = g_experimentWindow.LastPresent().msc;
  if (pictureMsc != platform::kUnknownMsc && probeMsc != platform::kUnknownMsc)
    timing.PicFrames = probeMsc - pictureMsc;
  const MarkerSent probe = probeMarker.Sent();
  timing.ESent = probe.key;
  timing.TriggerProbeSent = probe.trigger;
  PilotSeesProbe(record.TgtSide, intervals.pictureMs);
  const bool answered = AwaitAnswer(record, timing, rtOrigin, intervals.pictureMs);
  // The outcome is kept (`ended`) while the screen after it is up: the
  // screen's time runs on the clock reset before it, so a slow disk shortens
  // nothing the child sees unless it outlasts the screen.
  const bool face = answered && feedback == AnswerFeedback::Face;
  if (face) {
    ShowFace(layout, record, timing);
    ended();
    PumpUntilTicks(kFaceMs);
  }

  g_trialClock.Reset();
  timing.BlankOnset = ShowScreen({}, timing);
  if (!face) ended();
  PumpUntilTicks(intervals.blankMs);
  EndTrial();
  return answered;
}
