// The folders of the user who runs the program, as the XDG base directory
// rules name them: where a program keeps state of its own between runs, on
// the user's home filesystem rather than in the folder it works in.
#pragma once

#include <string>

namespace platform {

// "$XDG_STATE_HOME/<program>" when XDG_STATE_HOME is an absolute path, else
// "$HOME/.local/state/<program>"; empty when neither can be told.
std::string UserStateFolder(const std::string& program);

// Makes the folder and any missing parents above it, the new ones for the
// user alone (0700). True when a folder is at `path` afterwards.
bool MakeUserFolder(const std::string& path);

}  // namespace platform
