#include "experiment/trial/pilot_participant.h"

#include "platform/system.h"
#include "platform/window.h"
#include "time/trial_clock.h"

namespace {

// How the stand-in behaves, in milliseconds: a pause before it continues a
// fixation; most answers a typical child's reaction time after the probe,
// some slow, some on the wrong side.
constexpr std::int32_t kPauseMin = 300, kPauseMax = 900;
constexpr std::int32_t kReactionMin = 350, kReactionMax = 750;
constexpr std::int32_t kSlowMin = 1200, kSlowMax = 2500;
constexpr double kSlowShare = 0.1;
constexpr double kErrorShare = 0.08;

}  // namespace

std::int32_t PilotParticipant::Between(std::int32_t low, std::int32_t high) {
  return std::uniform_int_distribution<std::int32_t>(low, high)(m_random);
}

bool PilotParticipant::Chance(double share) { return std::bernoulli_distribution(share)(m_random); }

// A key or a button pressed and let go at once: both reach the program
// together, as a quick tap does, and the trial's poll still sees the press.
void PilotParticipant::Perform(Act act) {
  switch (act) {
    case Act::Continue:
      ParticipantKey(platform::key::Space, true);
      ParticipantKey(platform::key::Space, false);
      break;
    case Act::AnswerLeft: ParticipantClick(platform::PointerButton::Left); break;
    case Act::AnswerRight: ParticipantClick(platform::PointerButton::Right); break;
  }
}

void PilotParticipant::SeesFixation() {
  m_planned = PlannedAct{Act::Continue, m_clock.Ticks() + Between(kPauseMin, kPauseMax)};
}

void PilotParticipant::SeesProbe(std::int32_t tgtSide, std::int32_t onsetTick) {
  const bool slow = Chance(kSlowShare);
  const std::int32_t reaction = slow ? Between(kSlowMin, kSlowMax) : Between(kReactionMin, kReactionMax);
  const bool wrong = Chance(kErrorShare);
  const bool left = (tgtSide == 0) != wrong;
  m_planned = PlannedAct{left ? Act::AnswerLeft : Act::AnswerRight, onsetTick + reaction};
}

void PilotParticipant::Turn() {
  if (!m_planned || m_clock.Ticks() < m_planned->dueTick) return;
  const Act act = m_planned->act;
  m_planned.reset();
  Perform(act);
}
