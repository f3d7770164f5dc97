// Seam of the end of the session, defined in platform/events/session_end.cpp.
#pragma once

namespace platform::testing {

// Marks the session as ending, as `signal` does (0: as a lost display does),
// or not ending again.
void SetSessionEndingForTesting(bool ending, int signal = 15);

}  // namespace platform::testing
