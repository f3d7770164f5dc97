// The mark of an experiment's window on a display: while a Brenzil has its
// experiment window up, it holds a lock on a file of the user's runtime
// folder named after the user and the display (WAYLAND_DISPLAY, else
// DISPLAY). Every Brenzil of that user on that display, whatever folder it
// was started in, looks for the mark before it shows any window, so that
// nothing covers the child's screen or takes its keys. The system frees the
// lock when its holder ends, however it ends.
#pragma once

#include <string>

namespace platform {

// Raises the mark (true) or lowers it; false when it cannot be raised.
bool MarkDisplayBusy(bool busy);

// True while another program holds the mark of this display.
bool DisplayBusyElsewhere();

// The display the mark is for, for messages ("wayland-0", ":1"; "" when the
// program has no display named).
std::string MarkedDisplayName();

}  // namespace platform
