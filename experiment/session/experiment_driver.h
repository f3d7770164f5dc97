// One whole experiment, from the set-up dialog to the results file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "experiment/design/study.h"
#include "experiment/design/trial_record.h"
#include "experiment/session/running_experiment.h"
#include "experiment/session/set_up_values.h"
#include "experiment/trial/trial_layout.h"
#include "platform/window.h"

class ExperimentWindow;
class TriggerPort;
struct TriggerSettings;

// A session with a child, or a pilot: the same experiment on the real
// screen, run unattended by a stand-in participant
// (experiment/trial/pilot_participant.h), a mark in the letter-box bars saying so,
// its lines going to "<subject ID>-pilot.csv" and its timing log to
// "<subject ID>-pilot-timing.csv", never to the subject's own files.
enum class ExperimentKind { Session, Pilot };

// The Start (or Pilot) command: an earlier experiment's journal settled, the
// study's settings `study` and its catalogue checked, the pictures checked, the trigger port `trigger` names opened,
// set-up, the journal, the experiment window, the practice block (study.practiceTrials, drawn from a generator of
// its own), the trials (the journal written after each), the results file and the timing log, and back to the main
// frame. Does nothing while an experiment is already running. The set-up
// dialog starts from `values` and keeps what was typed there, and shows the
// study and the folder (experiment/session/study_facts.h); once it is
// answered, `experiment` is the new experiment, and stays as it ended. The
// experiment runs on `window`, the application's experiment window, whose
// window is made for it and gone again when the command returns.
// Returns how the experiment ended, as the main frame's status line
// (experiment/session/experiment_outcome.h); empty when none ran.
std::string RunStartCommand(platform::Window& mainFrame, ExperimentWindow& window, SetUpValues& values,
                            RunningExperiment& experiment, ExperimentKind kind, const TriggerSettings& trigger,
                            const StudySettings& study = {});

// The start message box, then the practice block when `practice` holds
// trials (see below), then the trials with the cursor hidden, until the
// last trial or the first one that escape aborted. The experiment's journal
// record begins with its first trial and is written as each trial ends,
// during the screen after the answer. Each trial runs with the study's
// picture and blank intervals, on `window` and a clock of their own, their
// onset markers' codes going to `triggerPort` (null: none is open). A
// pilot's stand-in participant draws from `typedSeed` when it is not 0.
// The pictures shown as black stand-ins are added to `standIns`.
//
// The practice block runs its trials as the experiment's, each answer
// followed by its face, and touches neither the experiment's trials nor
// their stamps; its
// trials are kept in a journal record of their own as they end. When it
// ends, the practice file gets the trials answered (SavePractice), at once,
// and a message box lets the experimenter tell the child that the real game
// begins. Escape in practice, or the program asked to end in practice or at
// one of the two messages, stops the whole experiment there: false, and no
// trial of the experiment has run, so a crash, a signal and escape leave
// the same files. True otherwise.
bool RunTrialLoop(platform::Window& mainFrame, ExperimentWindow& window, RunningExperiment& experiment,
                  std::vector<StandInPicture>& standIns, TriggerPort* triggerPort, std::int32_t typedSeed = 0,
                  TrialTable practice = TrialTable(0));
