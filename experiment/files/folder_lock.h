// One program per folder. A program writes its folder's journal and results
// files only while it holds the folder's lock, an advisory lock on
// "Brenzil.lock" there (platform/file_lock.h): a second program started in
// the same folder neither recovers the first one's live journal nor starts
// an experiment whose journal would take its place. The system frees the
// lock when its holder ends, however it ends, so a killed program leaves
// none behind.
#pragma once

#include <string>

inline constexpr char kFolderLockFileName[] = "Brenzil.lock";

// True when this program may write the current folder's journal: it holds
// the folder's lock (taken now if it does not yet), or no lock can be had
// there at all (a folder that takes no file, where no journal can be
// written either). False, with a message naming the folder, while another
// Brenzil holds it.
bool HoldFolder();

// The current folder's full path, for messages; "." when it cannot be told.
std::string CurrentFolder();
