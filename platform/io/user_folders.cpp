/*
 * Picks a program's state folder from the environment and creates a folder path level by level;
 * the empty string returned when no variable is usable makes the creation return false.
 */
#include "platform/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

// An environment variable's value when it is an absolute path (the XDG
// rules ignore a relative one).
std::string AbsolutePathIn(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

}  // namespace

std::string UserStateFolder(const std::string& program) {
  const std::string state = AbsolutePathIn("XDG_STATE_HOME");
  if (!state.empty()) return state + "/" + program;
  const std::string home = AbsolutePathIn("HOME");
  return home.empty() ? std::string() : home + "/.local/state/" + program;
}

bool MakeUserFolder(const std::string& path) {
  std::string made;
  for (const std::filesystem::path& part : std::filesystem::path(path)) {
    // For /a/b, `made` grows as /, /a, /a/b; the root takes no second slash.
    made = made.empty() || made == "/" ? made + part.string() : made + "/" + part.string();
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // mkdir reports EEXIST for a plain file too, so only this check proves the path is a folder (or
  // a link to one).
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform
