// Inside the platform layer only: the end of the session, asked for by a
// signal. SIGTERM, SIGINT and SIGHUP must not kill the program in the middle
// of an experiment: they end it as the escape key does (the results are
// written), then the program quits as if its main window had closed, and
// saves its settings.
#pragma once

// SessionEnding(), true once one of the signals came or the session was
// marked as ending, is the rest's call: platform/system.h.
#include "platform/system.h"

namespace platform {

// Catches SIGTERM, SIGINT and SIGHUP from now on. The first one marks the
// session as ending and posts WM_QUIT to the GUI thread's queue (woken
// through a pipe, since a signal handler may do next to nothing). Needs the
// Qt application.
void ListenForSessionEnd();

// Marks the session as ending without a signal: the display has gone, and
// nothing may wait for the user any more.
void MarkSessionEnding();

}  // namespace platform
