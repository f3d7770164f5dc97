// What this process holds of the system, read from /proc: a long run's
// memory and open files, which must stay flat when nothing leaks.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <fstream>

// Resident memory in kB.
inline long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Open file descriptors (with the ones /proc counts for itself).
inline int OpenFiles() {
  int count = 0;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (readdir(fds) != nullptr) ++count;
    closedir(fds);
  }
  return count;
}
