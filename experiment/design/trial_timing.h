// When the screens of each trial were really shown (the display's own
// stamps where it confirms its frames, see DisplayTiming::Onsets), when its markers went
// out and when its answer really came, on one clock: CLOCK_MONOTONIC, in
// nanoseconds (platform::MonotonicNs). The results file's RT counts ticks
// from the end of the picture interval; these stamps let a researcher check
// it, and align other recordings made on the same machine.
#pragma once

#include <array>
#include <cstdint>

#include "experiment/design/trial_record.h"
#include "platform/gfx_device.h"

// A stamp of something that did not happen (a trial never run, an escape
// before the answer) or that the display could not tell.
inline constexpr std::int64_t kNoStamp = -1;
// A count of refreshes the display could not tell (it counts none, or the
// trial never reached the screens counted).
inline constexpr std::int64_t kNoCount = -1;

struct TrialTiming {
  std::int64_t FixOnset = kNoStamp;            // present of the fixation screen completed
  std::int64_t PicOnset = kNoStamp;            // present of the picture screen completed
  std::int64_t SSent = kNoStamp;               // picture marker's key-down handed to the X server
  std::int64_t ProbeOnset = kNoStamp;          // present of the probe screen completed
  std::int64_t ESent = kNoStamp;               // probe marker's key-down handed to the X server
  std::int64_t Press = kNoStamp;               // the answering press, when the platform received it
  std::int64_t PressSeen = kNoStamp;           // when the trial's poll found that press
  std::int64_t BlankOnset = kNoStamp;          // present of the blank screen completed
  std::int64_t TriggerPictureSent = kNoStamp;  // picture code handed to the trigger port
  std::int64_t TriggerProbeSent = kNoStamp;    // probe code handed to the trigger port
  // Where the display counts its refreshes (MSC):
  std::int64_t PicFrames = kNoCount;   // refreshes from picture onset to probe onset
  std::int64_t LateFrames = kNoCount;  // refreshes the trial's screens came later than their targets, summed
  // Where the probe was queued for a refresh: the refreshes after the
  // picture's that it was queued for, the picture interval over the
  // display's refresh estimate of that moment. PicFrames beyond it is a
  // late probe; this is the one count of how long the pictures should be up.
  std::int64_t AimedPicFrames = kNoCount;
};

// How a screen was aimed: as soon as possible (the fixation, the pictures,
// the blank: each lands on the refresh after its present, or a later one
// on a busy machine, and no refresh was promised), or queued for a refresh
// with a deadline (the probe).
enum class ScreenAim { AsSoonAsPossible, Deadline };

// The refreshes a screen came later than the one it was queued for: 0 for
// a screen shown as soon as possible, or one on time; kNoCount where the
// display counts no refreshes.
std::int64_t LateFramesOf(const platform::PresentTimes& shown, ScreenAim aim);

// Entry p belongs to the trial at position p of the trial table.
using TimingTable = ExperimentTable<TrialTiming>;
