#include "experiment/run_trial.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "experiment/marker_keys.h"
#include "experiment/message_pump.h"
#include "experiment/pilot_participant.h"
#include "experiment/trial_layout.h"
#include "experiment/trial_record.h"
#include "experiment/trial_timing.h"
#include "input/ms_timer.h"
#include "input/touch_wnd.h"
#include "platform/message_box.h"
#include "platform/monotonic_clock.h"
#include "platform/system.h"
#include "platform/translation.h"

namespace {

constexpr std::uint32_t kContinueKey = VK_SPACE;
constexpr std::uint32_t kAbortKey = VK_ESCAPE;
constexpr std::int32_t kTextHeight = 24;

constexpr const char* kTimerFailedText = platform::TrNoop("タイマーを開始できません。実験を中止します。");

static_assert(kNoStamp == platform::kUnknownTime, "a screen the display could not time reads as no stamp");
static_assert(kNoStamp == MarkerSent{}.trigger, "a marker not sent reads as no stamp");

void IgnoreTick(std::int32_t) {}

void PumpUntilTicks(std::int32_t ticks) {
  while (g_msTimer.Ticks() < ticks) PumpMessages();
}

// A texture and the canvas position of its top-left pixel.
struct Placement {
  int index;
  const RECT& at;
};

// A fresh screen: the cleared canvas with the textures at their places,
// then shown. The canvas stays locked while it is composed, so that it is
// uploaded once, when the screen is complete, and not after every copy.
void ShowScreen(std::initializer_list<Placement> textures) {
  TextureTable& table = g_experimentWindow.m_textures;
  {
    ScopedTextureLock canvas(table, 0);
    table.ClearCanvas();
    for (const Placement& p : textures) table.CopyToCanvas(p.index, p.at.left, p.at.top);
  }
  g_experimentWindow.PresentCanvas();
}

// When the screen just presented completed, or kNoStamp when the display
// could not tell.
std::int64_t OnsetOfLastScreen() { return g_experimentWindow.LastPresent().completedNs; }

// The boxes cover the pictures on the canvas but are not shown yet: at probe
// onset only the present is left to do.
void ComposeProbe(std::int32_t tgtSide) {
  TextureTable& table = g_experimentWindow.m_textures;
  ScopedTextureLock canvas(table, 0);
  const int leftBox = tgtSide == 0 ? g_layout.TgtTex : g_layout.BlankTex;
  const int rightBox = tgtSide == 0 ? g_layout.BlankTex : g_layout.TgtTex;
  table.CopyToCanvas(leftBox, g_layout.LRect.left, g_layout.LRect.top);
  table.CopyToCanvas(rightBox, g_layout.RRect.left, g_layout.RRect.top);
}

// Escape, or the program asked to end (a shutdown, a kill): either way the
// experiment stops as the experimenter would stop it.
bool StopAsked(const CTouchWnd& window) { return window.m_nKey == kAbortKey || GetSystemMetrics(SM_SHUTTINGDOWN) != 0; }

// True for space or either button, false for escape. The state is tested
// before the first pump.
bool AwaitContinue() {
  const CTouchWnd& window = g_experimentWindow;
  for (;;) {
    if (window.m_nKey == kContinueKey) return true;
    if (StopAsked(window)) return false;
    if (window.m_nButtons != 0) return true;
    PumpMessages();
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
void StampAnswer(TrialTiming& timing) {
  timing.PressSeen = platform::MonotonicNs();
  timing.Press = g_experimentWindow.m_nPressNs;
}

// Escape, then the left button, then the right, within one pass. False when
// escape aborted the wait; the record is then untouched. RT is the count
// read after the pump that delivered the button, from the end of the picture
// interval.
bool AwaitAnswer(TrialRecord& record, TrialTiming& timing, std::int32_t pictureInterval) {
  const CTouchWnd& window = g_experimentWindow;
  std::int32_t rt = g_msTimer.Ticks() - pictureInterval;
  for (;;) {
    if (StopAsked(window)) return false;
    if (window.m_nButtons & CTouchWnd::kLeftButton) {
      StampAnswer(timing);
      RecordAnswer(record, 0, rt);
      return true;
    }
    if (window.m_nButtons & CTouchWnd::kRightButton) {
      StampAnswer(timing);
      RecordAnswer(record, 1, rt);
      return true;
    }
    PumpMessages();
    rt = g_msTimer.Ticks() - pictureInterval;
  }
}

// The clock runs only during a trial; input left over from it reaches no
// window.
void EndTrial() {
  g_msTimer.Stop();
  g_experimentWindow.ResetInput();
  FlushInput();
}

}  // namespace

bool RunTrial(int index, const TrialIntervals& intervals) {
  TrialRecord& record = g_trials[static_cast<std::size_t>(index)];
  TrialTiming& timing = g_timings[static_cast<std::size_t>(index)];
  timing = {};

  // Without a running clock the picture interval would never end.
  if (!g_msTimer.Start(IgnoreTick)) {
    AfxMessageBox(platform::Tr(kTimerFailedText), MB_ICONERROR);
    return false;
  }
  g_experimentWindow.m_nFontHeight = kTextHeight;
  g_experimentWindow.ResetInput();

  ShowScreen({{g_layout.FixTex, g_layout.FixRect}});
  timing.FixOnset = OnsetOfLastScreen();
  PilotSeesFixation();
  const bool continued = AwaitContinue();
  g_experimentWindow.ResetInput();
  if (!continued) {
    // The fixation cross stays on the screen.
    EndTrial();
    return false;
  }

  ShowScreen({{g_layout.LTex, g_layout.LRect}, {g_layout.RTex, g_layout.RRect}});
  g_msTimer.Reset();
  timing.PicOnset = OnsetOfLastScreen();
  const MarkerSent picture = SendMarker(Marker::Picture);
  timing.SSent = picture.key;
  timing.TriggerPictureSent = picture.trigger;
  ComposeProbe(record.TgtSide);
  PumpUntilTicks(intervals.pictureMs);

  // Keys and buttons of the picture interval are forgotten: only input after
  // probe onset answers. The count goes on from picture onset.
  g_experimentWindow.PresentCanvas();
  g_experimentWindow.ResetInput();
  timing.ProbeOnset = OnsetOfLastScreen();
  const MarkerSent probe = SendMarker(Marker::Probe);
  timing.ESent = probe.key;
  timing.TriggerProbeSent = probe.trigger;
  PilotSeesProbe(record.TgtSide, intervals.pictureMs);
  const bool answered = AwaitAnswer(record, timing, intervals.pictureMs);

  g_msTimer.Reset();
  ShowScreen({});
  timing.BlankOnset = OnsetOfLastScreen();
  PumpUntilTicks(intervals.blankMs);
  EndTrial();
  return answered;
}
