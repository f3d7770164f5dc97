// What a trial is handed by the experiment driver, which owns or borrows each
// part for one experiment: the window the trial shows its screens on and
// takes the participant's input from, the clock its intervals and reaction
// times count on, in a pilot the stand-in participant who answers, and the
// trigger port its onset markers send their codes to, when one is open.
#pragma once

class ExperimentWindow;
class PilotParticipant;
class TrialClock;
class TriggerPort;

struct TrialWorld {
  ExperimentWindow& window;
  TrialClock& clock;
  PilotParticipant* standIn = nullptr;  // null: a person answers
  TriggerPort* triggerPort = nullptr;   // null: no trigger port is open
};
