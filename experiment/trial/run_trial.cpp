#include "experiment/trial/run_trial.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "experiment/design/trial_record.h"
#include "experiment/design/trial_timing.h"
#include "experiment/trial/marker_keys.h"
#include "experiment/trial/message_pump.h"
#include "experiment/trial/pilot_participant.h"
#include "experiment/trial/trial_layout.h"
#include "experiment/trial/trial_world.h"
#include "input/experiment_window.h"
#include "platform/message_queue.h"
#include "platform/monotonic_clock.h"
#include "platform/system.h"
#include "time/trial_clock.h"

namespace {

constexpr std::uint32_t kContinueKey = platform::key::Space;
constexpr std::uint32_t kAbortKey = platform::key::Escape;

static_assert(kNoStamp == platform::kUnknownTime, "a screen the display could not time reads as no stamp");
static_assert(kNoStamp == MarkerSent{}.trigger, "a marker not sent reads as no stamp");

void PumpUntilTicks(const TrialWorld& world, std::int32_t ticks) {
  while (world.clock.Ticks() < ticks) PumpMessages(world);
}

// A texture and the canvas position of its top-left pixel.
struct Placement {
  int index;
  const platform::Rect& at;
};

// A screen just shown, as its present handed it back: its onset is the
// display's confirmed one where it confirms frames, else when its present
// completed (kNoStamp when the display could not tell). Where the display
// counts refreshes, a screen with a deadline that came later than its
// refresh adds the refreshes it missed to the trial's count: a missed frame
// is recorded, never hidden. A screen shown as soon as possible missed
// nothing.
const platform::PresentTimes& Shown(const platform::PresentTimes& shown, TrialTiming& timing, ScreenAim aim) {
  const std::int64_t late = LateFramesOf(shown, aim);
  if (late != kNoCount) timing.LateFrames = (timing.LateFrames == kNoCount ? 0 : timing.LateFrames) + late;
  return shown;
}

// A fresh screen: the cleared canvas with the textures at their places,
// then shown; returns its times (see Shown), unknown when it was not shown.
// The canvas stays locked while it is composed, so that it is uploaded
// once, when the screen is complete, and not after every copy.
platform::PresentTimes ShowScreen(const TrialWorld& world, std::initializer_list<Placement> textures,
                                  TrialTiming& timing) {
  TextureTable& table = world.window.m_textures;
  {
    ScopedTextureLock canvas(table, 0);
    table.ClearCanvas();
    for (const Placement& p : textures) table.CopyToCanvas(p.index, p.at.left, p.at.top);
  }
  // A screen not shown has no onset and no refreshes to count.
  const std::optional<platform::PresentTimes> shown = world.window.PresentCanvas();
  if (!shown) return {};
  return Shown(*shown, timing, ScreenAim::AsSoonAsPossible);
}

// The trial's clock counts from the picture screen's onset: the confirmed
// one where the display confirms frames, so that the picture interval's end is the probe's
// confirmed onset; elsewhere from the moment its present returned.
void StartPictureClock(const TrialWorld& world, std::int64_t pictureOnset) {
  if (world.window.ConfirmsFrames() && pictureOnset != kNoStamp) {
    world.clock.ResetAt(pictureOnset);
  } else {
    world.clock.Reset();
  }
}

// The picture interval in whole refreshes, to the nearest one (180 for
// 3000 ms at 60 Hz); 0 where the display does not know its refresh.
std::int64_t PictureIntervalFrames(const TrialWorld& world, std::int32_t pictureMs) {
  const double refreshNs = world.window.RefreshNs();
  if (refreshNs <= 0.0) return 0;
  return std::llround(static_cast<double>(TrialClock::NsOfTicks(pictureMs)) / refreshNs);
}

// The composed probe screen queued for the refresh at picture onset + the
// picture interval, where the display can queue and counted the picture's
// refresh: the pictures are then up exactly that long, however busy the
// machine. The refreshes aimed at are recorded, so that the log and the
// report judge the pictures by the count the probe was queued by.
bool QueueProbe(const TrialWorld& world, std::int64_t pictureMsc, std::int32_t pictureMs, TrialTiming& timing) {
  const std::int64_t frames = PictureIntervalFrames(world, pictureMs);
  if (pictureMsc == platform::kUnknownMsc || frames <= 0 || !world.window.QueueCanvas(pictureMsc + frames))
    return false;
  timing.AimedPicFrames = frames;
  return true;
}

// Probe onset: the queued screen once the display has confirmed it (or
// given up on it); else the composed canvas presented when the picture
// interval has run out. Its times; nothing when that present showed
// nothing.
std::optional<platform::PresentTimes> ShowProbe(const TrialWorld& world, bool queued, std::int32_t pictureMs) {
  if (queued) {
    for (;;) {
      if (const std::optional<platform::PresentTimes> shown = world.window.QueuedCanvasShown()) return shown;
      PumpMessages(world);
    }
  }
  PumpUntilTicks(world, pictureMs);
  return world.window.PresentCanvas();
}

// Where RT counts from: the probe's confirmed onset where the display
// confirms frames, else the clock's tick at the picture interval's end.
std::int64_t RtOrigin(const TrialWorld& world, std::int64_t probeOnset, std::int32_t pictureMs) {
  if (world.window.ConfirmsFrames() && probeOnset != kNoStamp) return probeOnset;
  return world.clock.MonotonicNsAt(pictureMs);
}

// The boxes cover the pictures on the canvas but are not shown yet: at probe
// onset only the present is left to do.
void ComposeProbe(const TrialWorld& world, const TrialLayout& layout, std::int32_t tgtSide) {
  TextureTable& table = world.window.m_textures;
  ScopedTextureLock canvas(table, 0);
  const int leftBox = tgtSide == 0 ? layout.TgtTex : layout.BlankTex;
  const int rightBox = tgtSide == 0 ? layout.BlankTex : layout.TgtTex;
  table.CopyToCanvas(leftBox, layout.LRect.left, layout.LRect.top);
  table.CopyToCanvas(rightBox, layout.RRect.left, layout.RRect.top);
}

// Escape, or the program asked to end (a shutdown, a kill): either way the
// experiment stops as the experimenter would stop it.
bool StopAsked(const Press& press) { return press.key == kAbortKey || platform::SessionEnding(); }

// True for space or either button, false for escape. The state is tested
// before the first pump.
bool AwaitContinue(const TrialWorld& world) {
  for (Press press = world.window.Input();; press = PumpMessages(world)) {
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
void ForgetInputBeforeProbe(ExperimentWindow& window, std::int64_t rtOrigin) {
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
bool AwaitAnswer(const TrialWorld& world, TrialRecord& record, TrialTiming& timing, std::int64_t rtOrigin,
                 std::int32_t pictureMs) {
  ExperimentWindow& window = world.window;
  std::int32_t count = world.clock.Ticks() - pictureMs;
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
    press = PumpMessages(world);
    count = world.clock.Ticks() - pictureMs;
  }
}

// The face for the answer just recorded, shown; it stays up for kFaceMs on
// the trial's clock, and input meanwhile is forgotten with the blank's.
void ShowFace(const TrialWorld& world, const TrialLayout& layout, const TrialRecord& record, TrialTiming& timing) {
  world.clock.Reset();
  const int face = record.Error == 0 ? layout.SmilingTex : layout.NeutralTex;
  ShowScreen(world, {{face, layout.FaceRect}}, timing);
}

// The clock runs only during a trial; input left over from it reaches no
// window.
void EndTrial(const TrialWorld& world) {
  world.clock.Stop();
  world.window.ResetInput();
  FlushInputMessages();
}

}  // namespace

bool RunTrial(const TrialWorld& world, const TrialLayout& layout, TrialRecord& record, TrialTiming& timing,
              const TrialIntervals& intervals, AnswerFeedback feedback, const std::function<void()>& ended) {
  timing = {};
  ExperimentWindow& window = world.window;

  world.clock.Start();
  window.m_fontHeight = kTrialTextHeight;
  window.ResetInput();

  timing.FixOnset = ShowScreen(world, {{layout.FixTex, layout.FixRect}}, timing).completedNs;
  if (world.standIn != nullptr) world.standIn->SeesFixation();
  const bool continued = AwaitContinue(world);
  window.ResetInput();
  if (!continued) {
    // The fixation cross stays on the screen.
    EndTrial(world);
    ended();
    return false;
  }

  OnsetMarker pictureMarker(Marker::Picture, world.triggerPort);
  window.RunAtNextOnset(pictureMarker.AtOnset());
  const platform::PresentTimes pictures =
      ShowScreen(world, {{layout.LTex, layout.LRect}, {layout.RTex, layout.RRect}}, timing);
  timing.PicOnset = pictures.completedNs;
  StartPictureClock(world, timing.PicOnset);
  const MarkerSent picture = pictureMarker.Sent();
  timing.SSent = picture.key;
  timing.TriggerPictureSent = picture.trigger;
  ComposeProbe(world, layout, record.TgtSide);
  OnsetMarker probeMarker(Marker::Probe, world.triggerPort);
  window.RunAtNextOnset(probeMarker.AtOnset());
  const bool queued = QueueProbe(world, pictures.msc, intervals.pictureMs, timing);

  // Keys and buttons of the picture interval are forgotten: only input after
  // probe onset answers. The count goes on from picture onset.
  const std::optional<platform::PresentTimes> shownProbe = ShowProbe(world, queued, intervals.pictureMs);
  const platform::PresentTimes probeScreen =
      shownProbe ? Shown(*shownProbe, timing, queued ? ScreenAim::Deadline : ScreenAim::AsSoonAsPossible)
                 : platform::PresentTimes{};
  timing.ProbeOnset = probeScreen.completedNs;
  const std::int64_t rtOrigin = RtOrigin(world, timing.ProbeOnset, intervals.pictureMs);
  ForgetInputBeforeProbe(window, rtOrigin);
  if (pictures.msc != platform::kUnknownMsc && probeScreen.msc != platform::kUnknownMsc)
    timing.PicFrames = probeScreen.msc - pictures.msc;
  const MarkerSent probe = probeMarker.Sent();
  timing.ESent = probe.key;
  timing.TriggerProbeSent = probe.trigger;
  if (world.standIn != nullptr) world.standIn->SeesProbe(record.TgtSide, intervals.pictureMs);
  const bool answered = AwaitAnswer(world, record, timing, rtOrigin, intervals.pictureMs);
  // The outcome is kept (`ended`) while the screen after it is up: the
  // screen's time runs on the clock reset before it, so a slow disk shortens
  // nothing the child sees unless it outlasts the screen.
  const bool face = answered && feedback == AnswerFeedback::Face;
  if (face) {
    ShowFace(world, layout, record, timing);
    ended();
    PumpUntilTicks(world, kFaceMs);
  }

  world.clock.Reset();
  timing.BlankOnset = ShowScreen(world, {}, timing).completedNs;
  if (!face) ended();
  PumpUntilTicks(world, intervals.blankMs);
  EndTrial(world);
  return answered;
}
