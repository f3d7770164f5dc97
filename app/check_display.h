// "brenzil --check-display": the display check a lab runs once on its
// machine, with no experiment and no file written (not even the settings).
#pragma once

#include <string>

// Exit statuses of the check.
inline constexpr int kDisplayConfirmed = 0;
inline constexpr int kDisplayError = 1;
inline constexpr int kDisplayNotConfirmed = 3;

// Opens the experiment window full-screen, shows about two seconds of
// frames, prints the stack, the device, the onset source, the refresh
// (mean and SD over the frames), the frames missed and the verdict on
// standard output, and returns kDisplayConfirmed or kDisplayNotConfirmed;
// kDisplayError (told on standard error) when no window or display could
// be made.
int RunDisplayCheck(const std::string& windowClassName);
