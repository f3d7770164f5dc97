// A scripted participant for tests that run trials on the experiment window
// (which must have the keyboard focus, so that the marker keys reach it). It
// posts input between two of the trial's pumps once the trial has reached a
// chosen phase and tick count, and tells the phases apart as a recording
// program would: by the marker keys that reach the window. Needs a shortened
// timer period, or every trial lasts its real four seconds and more.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "experiment/trial/marker_keys.h"
#include "experiment/trial/message_pump.h"
#include "experiment/trial/trial_world.h"
#include "hooks.h"
#include "input/experiment_window.h"
#include "platform/touch.h"
#include "time/trial_clock.h"

namespace scripted {

using namespace std::chrono_literals;

inline constexpr std::int32_t kPictureInterval = 3000;
inline constexpr WPARAM kPictureMarker = MarkerKey(Marker::Picture);
inline constexpr WPARAM kProbeMarker = MarkerKey(Marker::Probe);
// A trial still waiting this long after the participant last acted is stuck.
inline constexpr auto kPatience = 10s;

// Where the trial is, as the participant can tell.
enum class Phase { Fixation, Pictures, Probe, Blank };

inline const char* Name(Phase phase) {
  switch (phase) {
    case Phase::Fixation: return "fixation";
    case Phase::Pictures: return "pictures";
    case Phase::Probe: return "probe";
    case Phase::Blank: return "blank";
  }
  return "?";
}
inline void PrintTo(Phase phase, std::ostream* out) { *out << Name(phase); }

// One input as the window system would post it to the experiment window.
struct Input {
  UINT message;
  WPARAM wParam = 0;
};
inline Input KeyDown(platform::Key vk) { return {WM_KEYDOWN, vk}; }
inline Input KeyUp(platform::Key vk) { return {WM_KEYUP, vk}; }
inline constexpr Input kLeftDown{WM_LBUTTONDOWN, MK_LBUTTON};
inline constexpr Input kLeftUp{WM_LBUTTONUP, 0};
inline constexpr Input kRightDown{WM_RBUTTONDOWN, MK_RBUTTON};
inline constexpr Input kRightUp{WM_RBUTTONUP, 0};
inline constexpr Input kMouseMove{WM_MOUSEMOVE, 0};
// A touch whose only point lifts: the contact ends, no button flag changes.
inline constexpr Input kTouchLifted{WM_TOUCH, 0};
// A touch with a point down.
inline constexpr Input kTouchDown{WM_TOUCH, 1};

inline void Post(ExperimentWindow& window, const Input& input) {
  if (input.message == WM_TOUCH) {
    const auto flags = input.wParam != 0 ? TOUCHEVENTF_DOWN : TOUCHEVENTF_UP;
    platform::testing::PostTouchMessage(window, {platform::TouchInput{64050, 51299, 1, flags}});
    return;
  }
  window.PostMessage(input.message, input.wParam, MAKELPARAM(640, 512));
}

// Once the trial is in `phase` and the count has reached `ticks`, at the end
// of a pump: `look` runs, the clock is stopped if asked (so that the count
// the trial reads next is known), and the inputs are posted in order. The
// next pump delivers them together, in one pass of the trial's wait.
struct Act {
  Phase phase;
  std::int32_t ticks = 0;
  std::vector<Input> inputs;
  std::function<void()> look = {};
  bool stopClock = false;
};

struct MarkerSeen {
  UINT message;
  WPARAM vk;
  Phase phase;              // the phase it started, or the one it came in
  std::uint32_t keyBefore;  // m_key when it was taken from the queue
  bool operator==(const MarkerSeen&) const = default;
};
inline void PrintTo(const MarkerSeen& m, std::ostream* out) {
  *out << (m.message == WM_KEYDOWN ? "down " : "up ") << static_cast<char>(m.vk) << " at the " << Name(m.phase)
       << ", key before " << m.keyBefore;
}

// Acts the script, one act at most between two pumps, and watches the
// markers. A trial begins when it starts the clock, the pictures and the
// probe with their markers, and the blank when the count falls during the
// probe. Gives up with a failure (and escape) when the
// trial waits for longer than kPatience after the last act.
class Participant {
 public:
  // With `everyTrial` the script starts again with each trial, as for the
  // trials of a whole experiment. `pictureInterval` is the trials' own.
  explicit Participant(std::vector<Act> script, bool everyTrial = false,
                       std::int32_t pictureInterval = kPictureInterval)
      : m_script(std::move(script)), m_everyTrial(everyTrial), m_pictureInterval(pictureInterval) {
    SetPumpObserverForTesting([this](const platform::QueuedMessage* taken, const TrialWorld& world) {
      m_world = &world;
      if (ClockStartsForTesting() != m_clockStartsSeen) NextTrial();
      taken != nullptr ? Watch(*taken) : ActIfDue();
    });
  }
  ~Participant() { SetPumpObserverForTesting({}); }

  Phase phase() const { return m_phase; }
  const std::vector<MarkerSeen>& markers() const { return m_markers; }
  // The count at the last act that stopped the clock; -1 before any.
  std::int32_t stoppedAt() const { return m_stoppedAt; }
  bool scriptDone() const { return m_next == m_script.size(); }

 private:
  void Watch(const platform::QueuedMessage& msg) {
    if (msg.hwnd != &m_world->window || (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP)) return;
    if (msg.wParam != kPictureMarker && msg.wParam != kProbeMarker) return;
    if (msg.message == WM_KEYDOWN) m_phase = msg.wParam == kPictureMarker ? Phase::Pictures : Phase::Probe;
    m_markers.push_back({msg.message, msg.wParam, m_phase, m_world->window.Input().key});
  }

  void ActIfDue() {
    if (m_phase == Phase::Probe && m_world->clock.Ticks() < m_pictureInterval) EnterBlank();
    // An act waits for its phase, in this trial or a later one.
    if (!scriptDone()) {
      const Act& act = m_script[m_next];
      if (act.phase == m_phase && m_world->clock.Ticks() >= act.ticks) return Perform(act);
    }
    GiveUpIfStuck();
  }

  void Perform(const Act& act) {
    ++m_next;
    m_lastAct = std::chrono::steady_clock::now();
    if (act.look) act.look();
    if (act.stopClock) {
      m_world->clock.Stop();
      m_stoppedAt = m_world->clock.Ticks();
      m_clockStopped = true;
    }
    for (const Input& input : act.inputs) Post(m_world->window, input);
  }

  void EnterBlank() {
    m_phase = Phase::Blank;
    // The blank interval needs a running clock again; this start is no
    // trial's.
    if (m_clockStopped) {
      m_world->clock.Start();
      m_clockStopped = false;
      m_clockStartsSeen = ClockStartsForTesting();
    }
  }

  void NextTrial() {
    m_clockStartsSeen = ClockStartsForTesting();
    m_phase = Phase::Fixation;
    if (m_everyTrial) m_next = 0;
  }

  void GiveUpIfStuck() {
    if (m_gaveUp || std::chrono::steady_clock::now() - m_lastAct < kPatience) return;
    if (m_phase != Phase::Fixation && m_phase != Phase::Probe) return;
    ADD_FAILURE() << "the trial still waits at the " << Name(m_phase) << "; escape ends it";
    m_gaveUp = true;
    Post(m_world->window, KeyDown(platform::key::Escape));
  }

  std::vector<Act> m_script;
  bool m_everyTrial;
  std::int32_t m_pictureInterval;
  std::size_t m_next = 0;
  Phase m_phase = Phase::Fixation;
  int m_clockStartsSeen = ClockStartsForTesting();
  std::vector<MarkerSeen> m_markers;
  std::int32_t m_stoppedAt = -1;
  bool m_clockStopped = false;
  std::chrono::steady_clock::time_point m_lastAct = std::chrono::steady_clock::now();
  bool m_gaveUp = false;
  // The world of the trial whose pump called last.
  const TrialWorld* m_world = nullptr;
};

}  // namespace scripted
