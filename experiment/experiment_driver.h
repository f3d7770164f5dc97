// One whole experiment, from the set-up dialog to the results file.
#pragma once

#include "experiment/study.h"

class CWnd;
struct TriggerSettings;

// A session with a child, or a pilot: the same experiment on the real
// screen, run unattended by a stand-in participant
// (experiment/pilot_participant.h), a mark in the letter-box bars saying so,
// its lines going to "<subject ID>-pilot.csv" and its timing log to
// "<subject ID>-pilot-timing.csv", never to the subject's own files.
enum class ExperimentKind { Session, Pilot };

// The Start (or Pilot) command: an earlier experiment's journal settled, the
// study's settings `study` and its catalogue checked, the pictures checked, the trigger port `trigger` names opened,
// set-up, the journal, the experiment window, the trials (the journal written after each), the results file and the
// timing log, and back to the main frame. Does nothing while an experiment is already running.
void RunStartCommand(CWnd& mainFrame, ExperimentKind kind, const TriggerSettings& trigger,
                     const StudySettings& study = {});

// The start message box, then the trials with the cursor hidden, until the
// last trial or the first one that escape aborted; the journal is written
// after each trial, before the next one begins. Each trial runs with the
// given picture and blank intervals.
void RunTrialLoop(CWnd& mainFrame, ExperimentKind kind, const TrialIntervals& intervals = {});
