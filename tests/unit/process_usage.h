// What this process holds of the system, read from /proc: a long run's
// memory and open files, which must stay flat when nothing leaks.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// Resident memory in kB.
inline long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The open file descriptors but eventfds, each by its number with what it
// is open on ("4" -> "/tmp/..."). Qt gives each of its threads that has an
// event dispatcher an eventfd, and starts and ends such threads by itself:
// its worker pool grows with the machine's load and lets idle threads go
// (seen: one eventfd more after a hundred experiments on a busy machine, none
// on an idle one). Files, pipes and sockets are the program's own.
inline std::map<std::string, std::string> OpenFiles() {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    if (target != "anon_inode:[eventfd]") files[fd.path().filename().string()] = target;
  }
  return files;
}
