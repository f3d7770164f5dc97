// The participant of a pilot run: a stand-in for the child that lets the
// whole experiment run unattended on the real screen. It continues each
// fixation after a short pause and answers each probe after a plausible
// reaction time (mostly correct, a few errors, a few slow answers), through
// the same input path as a person: ParticipantKey and ParticipantClick, that is
// real key and button events through the X server on X11, so that the
// clock, the pump, the stamps, the markers and every file are exercised as
// in a session. On a Wayland desktop, where no client can type into another,
// they are posted into the program's own queue, where a typed key arrives.
//
// Scheduling: the trial tells it what was shown (SeesFixation, SeesProbe);
// it plans its act in ticks of the trial's own clock, and acts from the
// trial's message pump (Turn) once the count has reached the planned tick. Everything runs on the GUI
// thread, between two pumps, exactly where a person's input would be taken
// in. Its pauses and reaction times come from a generator of its own, so the
// draws of the trial order are those of a session with the same seed.
// Escape by the experimenter stops a pilot as it stops a session.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

class TrialClock;

class PilotParticipant {
 public:
  // From the start of the trials to their end, planning on `clock`'s ticks;
  // `seed` seeds the participant's own generator.
  PilotParticipant(const TrialClock& clock, std::uint32_t seed) : m_clock(clock), m_random(seed) {}

  // The fixation screen was shown: a continue is planned a short pause later.
  void SeesFixation();
  // The probe screen was shown, the probe on side `tgtSide` (0 left, 1
  // right), at tick `onsetTick` of the trial's clock (the tick its reaction
  // times count from): an answer is planned a reaction time after it.
  void SeesProbe(std::int32_t tgtSide, std::int32_t onsetTick);
  // Called by every pump of a trial: performs the planned act once it is due.
  void Turn();

 private:
  enum class Act { Continue, AnswerLeft, AnswerRight };
  struct PlannedAct {
    Act act;
    std::int32_t dueTick;
  };

  std::int32_t Between(std::int32_t low, std::int32_t high);
  bool Chance(double share);
  static void Perform(Act act);

  const TrialClock& m_clock;
  std::mt19937 m_random;
  std::optional<PlannedAct> m_planned;
};
