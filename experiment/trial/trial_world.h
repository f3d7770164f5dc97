// What a trial is handed by the experiment driver, which owns or borrows each
// part for one experiment: the window the trial shows its screens on and
// takes the participant's input from, the clock its intervals and reaction
// times count on, and, in a pilot, the stand-in participant who answers.
#pragma once

class ExperimentWindow;
class PilotParticipant;
class TrialClock;

struct TrialWorld {
  ExperimentWindow& window;
  TrialClock& clock;
  PilotParticipant* standIn = nullptr;  // null: a person answers
};
