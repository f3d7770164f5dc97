// One program per folder. A program writes its folder's journal and results
// files only while it holds the folder's lock, a lock on the folder itself
// (platform/folder_lock.h): a second program started in the same folder
// neither recovers the first one's live journal nor starts an experiment
// whose journal would take its place. Removing a file frees nothing, and
// the system frees the lock when its holder ends, however it ends, so a
// killed program leaves none behind.
//
// While its experiment window is up, the holder marks the folder busy: a
// second program started there then opens no window at all, so that
// nothing covers the child's screen or takes its keys.
#pragma once

#include <string>

// Whether this program may write the current folder's journal: it holds
// the folder's lock (taken now if it does not yet), or no lock can be had
// there at all (a folder that cannot be opened, where no journal can be
// written either). Not while another Brenzil holds it: then `refusal` is
// the error to show, naming the folder.
struct FolderHold {
  std::string refusal;  // translated; empty when held
  bool Held() const { return refusal.empty(); }
};
FolderHold HoldFolder();

// True while another program's experiment window is up in the current
// folder (its busy mark is raised).
bool FolderBusyElsewhere();

// Raises (while the experiment window is up) or lowers the busy mark of the
// folder this program holds, and the mark of the display
// (platform/display_mark.h), which every Brenzil of the user on this
// display sees, whatever its folder.
void MarkFolderBusy(bool busy);

// True while another program's experiment window is up on this display.
bool DisplayBusyElsewhere();

// The display's name, for the message that says so.
std::string BusyDisplayName();

// The current folder's full path, for messages; "." when it cannot be told.
std::string CurrentFolder();
