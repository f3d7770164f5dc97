#include "experiment/design/trial_timing.h"

TimingTable g_timings;
DisplayTiming g_displayTiming;
