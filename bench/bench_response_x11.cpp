// The trial's timing on a real X server (Xvfb), with the experiment window
// over the whole screen and its keyboard focus.
//
//   BM_ResponseDetection/period_us/busy  whole trials, with the other core
//       idle (busy 0) or kept busy by a spinning thread (busy 1). Every
//       other trial runs inside a timed section, as the experiment runs its
//       trials (platform/timed_section.h), so that both halves meet the same
//       machine, however busy it is otherwise. In each response wait the
//       left button is pressed through XTest at a random moment; the press
//       is detected when the trial's pump takes its WM_LBUTTONDOWN, right
//       before the wait's next poll finds the flag. The clock's millisecond
//       is shortened to period_us so that the picture interval and the
//       blank pass sooner; the waits poll without pause as ever. Counters, each
//       for the trials outside (…_off_…) and inside (…_on_…) the section:
//         lat_*_p50_us, lat_*_p99_us, lat_*_max_us: detection − injection
//           (the injection's time is taken just before XTest writes the
//           press: a time taken after could be late by however long the X
//           server and the listeners it wakes keep this thread from its
//           core). Target, with the other core busy: p50 ≤ 150 µs, p99 ≤ 1 ms.
//         stamp_*_p50_us, stamp_*_p99_us, stamp_*_max_us: the press's stamp
//           in the timing log (Press: when the press reached the program) −
//           injection. Target, idle and with the other core busy: p99 ≤ 500 µs.
//   BM_MarkerAtOnset  PresentCanvas, then what a trial does at an onset:
//       reset the count, send the marker's key-down. Counters:
//       handed_p50_us, handed_p99_us: from PresentCanvas returning to the
//       key-down written to the X server's connection (target ≤ 40 µs p99);
//       back_p50_us, back_p99_us: until the key-down is back in our queue
//       through the X server and Qt, an upper bound on its reaching the
//       server.
//   BM_MarkerAtConfirmedOnset/busy  on a display that confirms its frames
//       (X Present on Xvfb), inside a timed section as the trials run, with
//       the machine as it is (busy 0) or both cores kept busy (busy 1): a
//       frame queued for the refresh after next with the marker as its onset
//       action, which the device's own thread runs when the server's
//       completion reaches it. Counters: completion_p50_us,
//       completion_p99_us: from the completion reaching that thread (the
//       action's start) to the key-down handed to the X server (target p99
//       ≤ 100 µs, idle and busy); ust_p50_us, ust_p99_us: from the frame's
//       UST to the key-down, the server's own delay included.
//   BM_QueuedTrials/busy  whole trials on the real 1 ms clock, as an
//       experiment runs them (inside a timed section), on a display that confirms its frames, with
//       the machine as it is (busy 0) or two more threads spinning (busy 1:
//       both cores busy); the left button pressed through XTest 0–3 ms after
//       each probe marker. Counters: frames_ok_pct, the trials whose
//       pictures were up the refreshes the 3000 ms ask for (180 at 60 Hz;
//       target ≥ 99 %); pic_frames_min, pic_frames_max; late_frames, the
//       LateFrames of all trials; rt_ok_pct, the trials whose RT is
//       floor(RTOnset) (target ≥ 99 %), and rt_diff_max_ms.
//   BM_ProbeOnsetPresent/<composed>  the present at probe onset, after the
//       boxes were composed into the canvas (and so uploaded) in the picture
//       interval (1), against a bare present of an unchanged canvas (0).
//       Target: composed ≤ 1.1 × bare. Counters: present_p50_us,
//       present_p99_us, present_max_us.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "experiment/design/trial_record.h"
#include "experiment/design/trial_timing.h"
#include "experiment/trial/marker_keys.h"
#include "experiment/trial/message_pump.h"
#include "experiment/trial/run_trial.h"
#include "experiment/trial/trial_layout.h"
#include "experiment/trial/trial_world.h"
#include "input/experiment_window.h"
#include "platform/message_queue.h"
#include "platform/system.h"
#include "platform/timed_section.h"
#include "platform/window/input_seams.h"
#include "tests/unit/hooks.h"
#include "time/trial_clock.h"

namespace {

// What the trials of these benchmarks are handed, as the experiment driver
// hands it: the window and the clock.
ExperimentWindow g_window;
TrialClock g_clock;
const TrialWorld g_world{g_window, g_clock};

using namespace std::chrono_literals;
using bench::MonotonicNs;
using bench::PercentileUs;
using bench::ReportPercentiles;

constexpr unsigned kLeftButton = 1;
constexpr auto kHold = 20ms;
constexpr auto kBeforeOnset = 30ms;
constexpr platform::Rect kLeftRect{100, 392, 420, 632};
constexpr platform::Rect kRightRect{860, 392, 1180, 632};
constexpr platform::Rect kFixRect{590, 462, 690, 562};

void DropQueue() {
  platform::QueuedMessage msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

int FlatTexture(std::int32_t width, std::int32_t height, std::uint32_t colour) {
  TextureTable& textures = g_window.m_textures;
  const int index = textures.CreateBlankTexture(width, height);
  ScopedTextureLock lock(textures, index);
  if (lock.Entry() == nullptr) return -1;
  for (std::int32_t y = 0; y < height; ++y) std::fill_n(PixelRow(*lock.Entry()->lock, y), width, colour);
  return index;
}

// The experiment window with a prepared trial: flat colours stand in for the
// pictures, the cross and the boxes.
class TrialDisplay {
 public:
  TrialDisplay() {
    const platform::Rect screen = platform::ScreenRect();
    ExperimentWindow& wnd = g_window;
    m_ready = wnd.CreateSurface("BrenzilWindow", "Experiment Window", screen);
    if (!m_ready) return;
    wnd.PaintNow();
    wnd.SetFocus();
    m_ready = wnd.InitDisplay() && Prepare();
    DropQueue();
  }
  ~TrialDisplay() {
    if (g_window.HasWindow()) g_window.Destroy();
  }
  bool Ready() const { return m_ready; }
  const TrialLayout& Layout() const { return m_layout; }

  bool Prepare() {
    if (!g_window.m_textures.ResetTextures(1280, 1024)) return false;
    m_layout.LTex = FlatTexture(320, 240, 0x00C04020);
    m_layout.RTex = FlatTexture(320, 240, 0x002040C0);
    m_layout.FixTex = FlatTexture(100, 100, 0x00FFFFFF);
    m_layout.TgtTex = FlatTexture(320, 240, 0x0000FF00);
    m_layout.BlankTex = FlatTexture(320, 240, 0x00808080);
    m_layout.LRect = kLeftRect;
    m_layout.RRect = kRightRect;
    m_layout.FixRect = kFixRect;
    return m_layout.BlankTex != -1;
  }

 private:
  bool m_ready = false;
  TrialLayout m_layout;
};

// Presses the left button once per response wait, as a hand would: at a
// random moment after the probe marker has come back, between two of the
// trial's pumps; it lets the button go a little after the press was
// detected, within the blank that follows. Everything runs on the trial's
// own thread, inside its pumps, so that no thread of the benchmark competes
// for the two cores with the X server and the window system.
class Presser {
 public:
  // Called by the trial's pumps.
  void Observe(const platform::QueuedMessage* taken) {
    if (taken == nullptr) return Act();
    if (taken->hwnd != &g_window) return;
    if (m_state == State::Waiting && taken->message == WM_KEYUP && taken->wParam == MarkerKey(Marker::Probe)) {
      m_state = State::Armed;
      m_pressAt = MonotonicNs() + m_delayUs(m_random) * 1000;
    }
    if (m_state == State::Pressed && taken->message == WM_LBUTTONDOWN) {
      const std::int64_t now = MonotonicNs();
      m_latencyNs = now - m_pressedNs;
      m_state = State::Held;
      m_releaseAt = now + std::chrono::nanoseconds(kHold).count();
    }
  }
  bool Idle() const { return m_state == State::Waiting; }
  // When the last press began to be handed to the X server.
  std::int64_t PressedNs() const { return m_pressedNs; }
  // From then until the trial's pump took it.
  std::int64_t LatencyNs() const { return m_latencyNs; }

 private:
  enum class State { Waiting, Armed, Pressed, Held };

  void Act() {
    const std::int64_t now = MonotonicNs();
    if (m_state == State::Armed && now >= m_pressAt) {
      m_pressedNs = MonotonicNs();
      platform::testing::InjectMouseButtonX11(kLeftButton, true);
      m_state = State::Pressed;
    }
    // A release in the same pump as the press would leave no button flag
    // for the wait's poll to find.
    if (m_state == State::Held && now >= m_releaseAt) {
      platform::testing::InjectMouseButtonX11(kLeftButton, false);
      m_state = State::Waiting;
    }
  }

  State m_state = State::Waiting;
  std::mt19937 m_random{12345};
  std::uniform_int_distribution<std::int64_t> m_delayUs{0, 3000};
  std::int64_t m_pressAt = 0;
  std::int64_t m_pressedNs = 0;
  std::int64_t m_releaseAt = 0;
  std::int64_t m_latencyNs = 0;
};

void BM_ResponseDetection(benchmark::State& state) {
  SetClockMillisecondForTesting(std::chrono::microseconds(state.range(0)));
  TrialDisplay display;
  if (!display.Ready()) {
    state.SkipWithError("the experiment window could not be made");
    return;
  }
  std::optional<bench::Spinner> otherWork;
  if (state.range(1) != 0) otherWork.emplace();
  Presser presser;
  bool continuePosted = false;
  std::int64_t trialStart = 0;
  bool stuck = false;
  SetPumpObserverForTesting([&](const platform::QueuedMessage* taken, const TrialWorld&) {
    presser.Observe(taken);
    if (taken != nullptr) return;
    // The fixation waits for space.
    if (!continuePosted && presser.Idle()) {
      platform::testing::PostKey(g_window, platform::key::Space);
      continuePosted = true;
    }
    // A lost marker or press would leave the response wait without an end.
    if (!stuck && MonotonicNs() - trialStart > 5'000'000'000) {
      stuck = true;
      platform::testing::PostKey(g_window, platform::key::Escape);
    }
  });
  TrialRecord record;
  TrialTiming timing;
  std::vector<std::int64_t> latencies[2], stamps[2];  // [0] outside, [1] inside a timed section
  bool inSection = false;
  for (auto _ : state) {
    state.PauseTiming();
    inSection = !inSection;
    if (inSection) BeginTimedSection();
    state.ResumeTiming();
    record.Resp = -1;
    continuePosted = false;
    trialStart = MonotonicNs();
    const bool answered = RunTrial(g_world, display.Layout(), record, timing, {}, AnswerFeedback::None);
    state.PauseTiming();
    if (inSection) EndTimedSection();
    state.ResumeTiming();
    if (!answered || stuck) {
      state.SkipWithError("a trial went unanswered: the probe marker or the press did not arrive");
      break;
    }
    latencies[inSection].push_back(presser.LatencyNs());
    stamps[inSection].push_back(timing.Press - presser.PressedNs());
  }
  otherWork.reset();
  SetPumpObserverForTesting({});
  SetClockMillisecondForTesting(1ms);
  ReportPercentiles(state, "lat_off", latencies[0]);
  ReportPercentiles(state, "lat_on", latencies[1]);
  ReportPercentiles(state, "stamp_off", stamps[0]);
  ReportPercentiles(state, "stamp_on", stamps[1]);
}
BENCHMARK(BM_ResponseDetection)
    ->ArgNames({"period_us", "busy"})
    ->ArgsProduct({{250}, {0, 1}})
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

// Waits for the injected key to come back through the X server and Qt.
bool TakeKey(UINT message) {
  const std::int64_t giveUp = MonotonicNs() + 1'000'000'000;
  platform::QueuedMessage msg;
  while (MonotonicNs() < giveUp) {
    if (PeekMessage(&msg, &g_window, message, message, PM_REMOVE)) return true;
  }
  return false;
}

void BM_MarkerAtOnset(benchmark::State& state) {
  TrialDisplay display;
  if (!display.Ready()) {
    state.SkipWithError("the experiment window could not be made");
    return;
  }
  std::vector<std::int64_t> handed, back;
  for (auto _ : state) {
    g_window.PresentCanvas();
    const std::int64_t shown = MonotonicNs();
    g_clock.Reset();
    platform::SendMarkerKey(MarkerKey(Marker::Picture), true);
    handed.push_back(MonotonicNs() - shown);
    const bool came = TakeKey(WM_KEYDOWN);
    back.push_back(MonotonicNs() - shown);
    state.PauseTiming();
    platform::SendMarkerKey(MarkerKey(Marker::Picture), false);
    if (!came || !TakeKey(WM_KEYUP)) state.SkipWithError("the marker did not come back to the focused window");
    DropQueue();
    state.ResumeTiming();
  }
  ReportPercentiles(state, "handed", handed);
  ReportPercentiles(state, "back", back);
}
BENCHMARK(BM_MarkerAtOnset)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_MarkerAtConfirmedOnset(benchmark::State& state) {
  TrialDisplay display;
  if (!display.Ready() || !g_window.ConfirmsFrames()) {
    state.SkipWithError("no display that confirms its frames");
    return;
  }
  std::optional<bench::Spinner> busy[2];
  if (state.range(0) != 0) {
    busy[0].emplace();
    busy[1].emplace();
  }
  std::vector<std::int64_t> fromUst, fromCompletion;
  // As the experiment runs its trials: Qt's event reader, which takes the
  // server's events off the connection, at real-time priority.
  BeginTimedSection();
  for (auto _ : state) {
    // Queued for a refresh to come, as the probe is (two after one just
    // shown): a frame queued for one gone by is shown at once, stamped with
    // the last refresh's UST.
    state.PauseTiming();
    g_window.PresentCanvas();
    state.ResumeTiming();
    OnsetMarker marker(Marker::Picture, nullptr);
    std::int64_t heard = platform::kUnknownTime;
    g_window.RunAtNextOnset([&heard, send = marker.AtOnset()] {
      heard = MonotonicNs();
      send();
    });
    g_window.QueueCanvas(g_window.LastPresent().msc + 2);
    // Not pumped meanwhile: the marker's key-down, back through the X
    // server, stays in the queue for TakeKey.
    while (!g_window.QueuedCanvasShown()) {
    }
    const MarkerSent sent = marker.Sent();
    const std::int64_t ust = g_window.LastPresent().completedNs;
    fromUst.push_back(sent.key - ust);
    fromCompletion.push_back(sent.key - heard);
    state.PauseTiming();
    if (ust == platform::kUnknownTime || heard == platform::kUnknownTime || !TakeKey(WM_KEYDOWN) || !TakeKey(WM_KEYUP))
      state.SkipWithError("a frame was not confirmed, or the marker did not come back");
    DropQueue();
    state.ResumeTiming();
  }
  EndTimedSection();
  ReportPercentiles(state, "ust", fromUst);
  ReportPercentiles(state, "completion", fromCompletion);
}
BENCHMARK(BM_MarkerAtConfirmedOnset)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The refreshes the picture interval asks for on this display.
std::int64_t PictureFramesAsked() {
  return std::llround(static_cast<double>(TrialClock::NsOfTicks(3000)) / g_window.RefreshNs());
}

void BM_QueuedTrials(benchmark::State& state) {
  TrialDisplay display;
  if (!display.Ready() || !g_window.ConfirmsFrames()) {
    state.SkipWithError("no display that confirms its frames");
    return;
  }
  std::optional<bench::Spinner> busy[2];
  if (state.range(0) != 0) {
    busy[0].emplace();
    busy[1].emplace();
  }
  Presser presser;
  bool continuePosted = false;
  SetPumpObserverForTesting([&](const platform::QueuedMessage* taken, const TrialWorld&) {
    presser.Observe(taken);
    if (taken == nullptr && !continuePosted && presser.Idle()) {
      platform::testing::PostKey(g_window, platform::key::Space);
      continuePosted = true;
    }
  });
  int trials = 0, framesOk = 0, rtOk = 0;
  BeginTimedSection();
  std::int64_t framesMin = std::numeric_limits<std::int64_t>::max(), framesMax = 0, late = 0, rtDiffMax = 0;
  for (auto _ : state) {
    TrialRecord record;
    record.Resp = -1;
    TrialTiming timing;
    continuePosted = false;
    if (!RunTrial(g_world, display.Layout(), record, timing, {}, AnswerFeedback::None)) {
      state.SkipWithError("a trial went unanswered");
      break;
    }
    state.PauseTiming();
    const TrialTiming& t = timing;
    ++trials;
    framesOk += t.PicFrames == PictureFramesAsked();
    framesMin = std::min(framesMin, t.PicFrames);
    framesMax = std::max(framesMax, t.PicFrames);
    late += std::max<std::int64_t>(t.LateFrames, 0);
    // RTOnset as the log writes it (µs), cut to whole ms.
    const auto rtOnsetUs = static_cast<std::int64_t>(std::llround(static_cast<double>(t.Press - t.ProbeOnset) / 1e3));
    const std::int64_t diff = record.RT - rtOnsetUs / 1000;
    rtOk += diff == 0;
    rtDiffMax = std::max(rtDiffMax, std::abs(diff));
    state.ResumeTiming();
  }
  EndTimedSection();
  SetPumpObserverForTesting({});
  state.counters["frames_ok_pct"] = 100.0 * framesOk / std::max(trials, 1);
  state.counters["pic_frames_min"] = static_cast<double>(framesMin);
  state.counters["pic_frames_max"] = static_cast<double>(framesMax);
  state.counters["late_frames"] = static_cast<double>(late);
  state.counters["rt_ok_pct"] = 100.0 * rtOk / std::max(trials, 1);
  state.counters["rt_diff_max_ms"] = static_cast<double>(rtDiffMax);
}
BENCHMARK(BM_QueuedTrials)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);

// The boxes copied over the pictures, as the picture interval does.
void ComposeProbe(const TrialLayout& layout) {
  TextureTable& textures = g_window.m_textures;
  ScopedTextureLock canvas(textures, 0);
  textures.CopyToCanvas(layout.TgtTex, kLeftRect.left, kLeftRect.top);
  textures.CopyToCanvas(layout.BlankTex, kRightRect.left, kRightRect.top);
}

void BM_ProbeOnsetPresent(benchmark::State& state) {
  const bool composed = state.range(0) != 0;
  TrialDisplay display;
  if (!display.Ready()) {
    state.SkipWithError("the experiment window could not be made");
    return;
  }
  state.SetLabel(g_window.m_device->Kind() == platform::DeviceKind::OpenGl ? "opengl" : "raster");
  ComposeProbe(display.Layout());
  std::vector<std::int64_t> presents;
  for (auto _ : state) {
    // The same pause before every present, so that both cases meet the
    // display at the same pace; a trial composes the probe long before.
    state.PauseTiming();
    if (composed) ComposeProbe(display.Layout());
    std::this_thread::sleep_for(kBeforeOnset);
    state.ResumeTiming();
    const std::int64_t start = MonotonicNs();
    g_window.PresentCanvas();
    presents.push_back(MonotonicNs() - start);
  }
  ReportPercentiles(state, "present", presents);
}
BENCHMARK(BM_ProbeOnsetPresent)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarksAsApplication(argc, argv); }
