#include "experiment/trial/pilot_participant.h"

#include <optional>
#include <random>

#include "platform/system.h"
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

enum class Act { Continue, AnswerLeft, AnswerRight };

struct PlannedAct {
  Act act;
  std::int32_t dueTick;
};

struct Participant {
  std::mt19937 random;
  std::optional<PlannedAct> planned;
};

std::optional<Participant> g_participant;

std::int32_t Between(std::int32_t low, std::int32_t high) {
  return std::uniform_int_distribution<std::int32_t>(low, high)(g_participant->random);
}

bool Chance(double share) { return std::bernoulli_distribution(share)(g_participant->random); }

// A key or a button pressed and let go at once: both reach the program
// together, as a quick tap does, and the trial's poll still sees the press.
void Perform(Act act) {
  switch (act) {
    case Act::Continue:
      ParticipantKey(VK_SPACE, true);
      ParticipantKey(VK_SPACE, false);
      break;
    case Act::AnswerLeft: ParticipantClick(ParticipantButton::Left); break;
    case Act::AnswerRight: ParticipantClick(ParticipantButton::Right); break;
  }
}

}  // namespace

void StartPilotParticipant(std::uint32_t seed) { g_participant = Participant{std::mt19937(seed), std::nullopt}; }

void StopPilotParticipant() { g_participant.reset(); }

void PilotSeesFixation() {
  if (!g_participant) return;
  g_participant->planned = PlannedAct{Act::Continue, g_trialClock.Ticks() + Between(kPauseMin, kPauseMax)};
}

void PilotSeesProbe(std::int32_t tgtSide, std::int32_t onsetTick) {
  if (!g_participant) return;
  const bool slow = Chance(kSlowShare);
  const std::int32_t reaction = slow ? Between(kSlowMin, kSlowMax) : Between(kReactionMin, kReactionMax);
  const bool wrong = Chance(kErrorShare);
  const bool left = (tgtSide == 0) != wrong;
  g_participant->planned = PlannedAct{left ? Act::AnswerLeft : Act::AnswerRight, onsetTick + reaction};
}

void PilotParticipantTurn() {
  if (!g_participant || !g_participant->planned) return;
  if (g_trialClock.Ticks() < g_participant->planned->dueTick) return;
  const Act act = g_participant->planned->act;
  g_participant->planned.reset();
  Perform(act);
}
