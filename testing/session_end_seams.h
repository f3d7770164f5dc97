// Seam of the end of the session, defined in platform/events/session_end.cpp.
#pragma once

namespace platform::testing {

// Marks the session as ending, as SIGTERM does, or not ending again.
void SetSessionEndingForTesting(bool ending);

}  // namespace platform::testing
